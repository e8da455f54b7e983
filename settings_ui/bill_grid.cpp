/*
 * Shows bill rows in a table whose last two columns can act as buttons. BillTable holds the rows
 * and answers the view's requests for text and alignment, BillActionDelegate paints the buttons,
 * and BillGrid owns both, fits the columns to its width and turns a press and release on one cell
 * into CellClicked. The delegate reads the same rows through the model, so the buttons follow
 * whatever SetRows last stored.
 */
#include "settings_ui/bill_grid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include "settings_ui/bill_rules.h"
#include "util/amount_text.h"

namespace tillora {
namespace {

// This array and the titles below follow the order of BillTable::Column, so a new column needs an
// entry in each. The widths are proportions rather than final pixels: they add up to 636 and
// ScaleColumns stretches them.
constexpr int kColumnWidths[] = {130, 223, 87, 57, 76, 63};
constexpr const char* kColumnTitles[] = {"时间", "交易号", "类型/状态", "金额", "打印", "操作"};
const QColor kFixedColor(232, 232, 232);
const QColor kButtonColor(47, 155, 186);
// A refund moves money back: its button is red and stands further from
// 打印小票, so a hurried click on one does not land on the other.
const QColor kRefundColor(214, 69, 65);
constexpr int kRefundGap = 14;

bool IsActionColumn(int column) {
    return column == BillTable::doPrint || column == BillTable::doReturn;
}

QString AmountText(double amount) {
    return QString::fromStdString(FormatAmountYuan(amount));
}

}  // namespace

void BillTable::SetRows(std::vector<BillRow> rows) {
    // The reset brackets the swap so that the view drops what it knew of the old rows. It also
    // invalidates persistent indexes, so a press held in BillGrid while the rows change cannot
    // become a click on a different bill.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int BillTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int BillTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BillTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const BillRow& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole) {
        // PayAmt has to be tested first, since it also comes after iStatus and would otherwise be
        // centred.
        if (index.column() == PayAmt) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() >= iStatus) return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case OperDate:
            return QString::fromStdString(row.OperDate);
        case OutTradeNo:
            return QString::fromStdString(row.OutTradeNo);
        case iStatus:
            return QString::fromStdString(BillStatusCaption(row.iStatus));
        case PayAmt:
            return AmountText(row.PayAmt);
        case doPrint:
            return QString::fromStdString(row.doPrint);
        case doReturn:
            return QString::fromStdString(row.doReturn);
        default:
            return {};
    }
}

QVariant BillTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf8(kColumnTitles[section]);
    if (role == Qt::TextAlignmentRole) {
        return int((section == PayAmt ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
    }
    return {};
}

void BillActionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const auto* table = qobject_cast<const BillTable*>(index.model());
    // The tests run left to right, so the rows are read only once the model is known to be a
    // BillTable. Cells that fail a test get the standard drawing.
    if (!table || !IsActionColumn(index.column()) ||
        !BillRowActs(table->Rows()[static_cast<std::size_t>(index.row())])) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->fillRect(option.rect, Qt::white);
    const BillRow& row = table->Rows()[static_cast<std::size_t>(index.row())];
    // A row with iStatus 0 keeps the ordinary button colour and spacing even in the doReturn
    // column.
    const bool refund = index.column() == BillTable::doReturn && row.iStatus != 0;
    const QRect face = option.rect.adjusted(refund ? kRefundGap : 4, 2, -4, -2);
    painter->fillRect(face, refund ? kRefundColor : kButtonColor);
    painter->setPen(Qt::white);
    painter->setFont(option.font);
    painter->drawText(face, Qt::AlignCenter, index.data().toString());
    painter->restore();
}

BillGrid::BillGrid(QWidget* parent) : QTableView(parent) {
    // The view takes ownership of neither the model nor the delegate; both are members and live as
    // long as the grid.
    setModel(&table_);
    setItemDelegate(&delegate_);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(30);
    horizontalHeader()->setFixedHeight(18);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: rgb(232,232,232); border: 0;"
                       " border-right: 1px solid rgb(200,200,200); }"));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Button, kFixedColor);
    setPalette(colours);
}

void BillGrid::ScaleColumns() {
    int total = 0;
    for (const int width : kColumnWidths) total += width;
    const int available = viewport()->width();
    int used = 0;
    for (int column = 0; column < BillTable::ColumnCount; ++column) {
        const bool last = column == BillTable::ColumnCount - 1;
        // Integer division rounds down, so the last column takes whatever is left. At 700 pixels
        // the first five get 143, 245, 95, 62 and 83, and the last gets 72, which leaves no gap at
        // the right edge.
        const int width = last ? available - used : kColumnWidths[column] * available / total;
        setColumnWidth(column, width);
        used += width;
    }
}

void BillGrid::resizeEvent(QResizeEvent* event) {
    // The base class goes first so that the viewport width read by ScaleColumns is the current
    // one.
    QTableView::resizeEvent(event);
    ScaleColumns();
}

void BillGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
}

void BillGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers the second press of a double click here instead of to mousePressEvent. With
    // pressed_ empty, the release that follows has nothing to match.
    pressed_ = QPersistentModelIndex();
    event->accept();
}

void BillGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    const QModelIndex released = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && pressed_.isValid() && released == pressed_) {
        // Cleared before the signal, so a handler that opens a dialog or refills the table starts
        // with no press pending.
        pressed_ = QPersistentModelIndex();
        emit CellClicked(released.row(), released.column());
    }
    pressed_ = QPersistentModelIndex();
}

}  // namespace tillora
