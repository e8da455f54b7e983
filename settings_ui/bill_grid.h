#pragma once

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTableView>
#include <vector>

#include "settings/account_api.h"

namespace tillora {

// The bill table: the rows of the page last fetched, seen through the
// channel filter.
class BillTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { OperDate, OutTradeNo, iStatus, PayAmt, doPrint, doReturn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;
    void SetRows(std::vector<BillRow> rows);
    const std::vector<BillRow>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<BillRow> rows_;
};

// Draws the action cells of rows that act as small buttons.
class BillActionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// The read-only bill grid. A click on a cell (press and release on it) emits
// CellClicked once; the second press of a double click emits nothing.
class BillGrid : public QTableView {
    Q_OBJECT
public:
    explicit BillGrid(QWidget* parent = nullptr);
    BillTable& Table() { return table_; }

signals:
    void CellClicked(int row, int column);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ScaleColumns();

    BillTable table_;
    BillActionDelegate delegate_;
    QPersistentModelIndex pressed_;
};

}  // namespace tillora
