/*
 * Builds the paging bar under a grid and keeps its controls in step with the record count and
 * current page. BuildGridPager finds or creates the bar, then Update stores the state and handler
 * and applies the look that PagerLookFor works out. A click or a combo change only calls the
 * handler with the control concerned; the page does not move until the owner calls Update again.
 */
#include "settings_ui/grid_pager.h"

#include <QBoxLayout>
#include <QLabel>

#include "settings_ui/bill_pager.h"
#include "settings_ui/settings_controls.h"
#include "widgets/flat_button.h"

namespace tillora {
namespace {

const QColor kFixedColor(232, 232, 232);
constexpr int kBarHeight = 35;

std::vector<KeyCaption> PageItems(int pageCount) {
    std::vector<KeyCaption> items;
    for (int page = 1; page <= pageCount; ++page) {
        // The key is the bare page number, which Update later passes to SetKey to select the
        // current page.
        items.push_back({std::to_string(page), "第" + std::to_string(page) + "页"});
    }
    return items;
}

}  // namespace

GridPager::GridPager(int barNumber, const QString& barName, int pageSize, QWidget* parent)
    : QFrame(parent), barNumber_(barNumber) {
    // The name must be set before any control is added, because the controls' own names are built
    // from objectName().
    setObjectName(barName);
    setFixedHeight(kBarHeight);
    setFrameShape(NoFrame);
    // A child widget does not paint its palette's Window colour by default, so without this the
    // bar's grey would not show.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kFixedColor);
    setPalette(colours);
    // Positions are fixed pixels and follow on from each other: buttons are 50 wide from 10, 60,
    // 110 and 160, and the labels then run from 220 up to the combo at 450.
    first_ = AddButton("PgFirst", QStringLiteral("首页"), 10);
    previous_ = AddButton("PgPre", QStringLiteral("上一页"), 60);
    next_ = AddButton("PgNext", QStringLiteral("下一页"), 110);
    last_ = AddButton("PgLast", QStringLiteral("尾页"), 160);
    pageInfo_ = AddLabel("LbPageInfo", 220, 60);
    pageInfo_->setText(QString::number(pageSize) + QStringLiteral("条/页"));
    recInfo_ = AddLabel("LbRecInfo", 280, 100);
    currPage_ = AddLabel("LbCurrPage", 380, 70);
    pages_ = new KeyCombo(this);
    pages_->setObjectName(QString::fromStdString(
        PagerControlName("PgComBox", barNumber_, objectName().toStdString())));
    pages_->setGeometry(450, 5, 80, 22);
    connect(pages_, &QComboBox::currentIndexChanged, this, [this] {
        // Update also changes the combo's index; the flag keeps those changes from reaching the
        // handler as if the user had picked a page.
        if (!silentCombo_ && handler_) handler_(pages_);
    });
}

FlatButton* GridPager::AddButton(const QString& kind, const QString& caption, int left) {
    auto* button = new FlatButton(this);
    button->setObjectName(QString::fromStdString(
        PagerControlName(kind.toStdString(), barNumber_, objectName().toStdString())));
    button->setText(caption);
    button->SetColor(kFixedColor);
    button->setGeometry(left, 5, 50, 18);
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        if (handler_) handler_(button);
    });
    return button;
}

QLabel* GridPager::AddLabel(const QString& kind, int left, int width) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromStdString(
        PagerControlName(kind.toStdString(), barNumber_, objectName().toStdString())));
    label->setGeometry(left, 8, width, 18);
    return label;
}

void GridPager::Update(int recordCount, int pageCount, int currentPage, PageHandler handler) {
    handler_ = std::move(handler);
    recordCount_ = QString::number(recordCount);
    pageCount_ = pageCount;
    currentPage_ = currentPage;
    const PagerLook look = PagerLookFor(recordCount, pageCount, currentPage);
    currPage_->setText(QString::fromStdString(look.currPage));
    recInfo_->setText(QString::fromStdString(look.recInfo));
    first_->setEnabled(look.first);
    previous_->setEnabled(look.previous);
    next_->setEnabled(look.next);
    last_->setEnabled(look.last);
    // Filling the combo and setting its key both emit currentIndexChanged. Without the flag,
    // Update would call the handler and could set off another page request.
    silentCombo_ = true;
    // Items depend only on the page count, so an equal count means equal items and the refill can
    // be skipped.
    if (pages_->count() != pageCount) pages_->SetItems(PageItems(pageCount));
    pages_->SetKey(std::to_string(currentPage));
    silentCombo_ = false;
    pages_->setEnabled(look.combo);
}

void GridPager::SetControlsEnabled(bool on) {
    // The casts give the list one element type, since buttons and combo have different classes.
    for (QWidget* control : {static_cast<QWidget*>(first_), static_cast<QWidget*>(previous_),
                             static_cast<QWidget*>(next_), static_cast<QWidget*>(last_),
                             static_cast<QWidget*>(pages_)}) {
        control->setEnabled(on);
    }
}

QString BuildGridPager(QWidget& owner, QWidget& grid, int pageSize, int recordCount, int barNumber,
                       GridPager::PageHandler handler) {
    const QString name =
        QString::fromStdString(PagerBarName(barNumber, grid.objectName().toStdString()));
    // Searches the owner's descendants, so a bar is reused only if the grid's parent is the owner
    // or lies inside it.
    auto* bar = owner.findChild<GridPager*>(name);
    if (!bar) {
        QWidget* parent = grid.parentWidget();
        bar = new GridPager(barNumber, name, pageSize, parent);
        if (auto* layout = qobject_cast<QBoxLayout*>(parent->layout())) layout->addWidget(bar);
        // Qt does not show a child added to an already visible parent by itself.
        bar->show();
    }
    bar->Update(recordCount, PagerPageCount(recordCount, pageSize), 1, std::move(handler));
    return name;
}

}  // namespace tillora
