#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class QLabel;

namespace tillora {

class KeyCombo;
class FlatButton;

// The paging bar under a grid: first / previous / next / last, page size,
// record count, current page and a page combo. It keeps its own state; the
// owner's handler gets the control that was clicked or changed.
class GridPager : public QFrame {
    Q_OBJECT
public:
    using PageHandler = std::function<void(QWidget* sender)>;

    GridPager(int barNumber, const QString& barName, int pageSize, QWidget* parent);

    int CurrentPage() const { return currentPage_; }
    int PageCount() const { return pageCount_; }
    const QString& RecordCountText() const { return recordCount_; }
    FlatButton* First() const { return first_; }
    FlatButton* Previous() const { return previous_; }
    FlatButton* Next() const { return next_; }
    FlatButton* Last() const { return last_; }
    KeyCombo* Pages() const { return pages_; }
    QLabel* RecInfo() const { return recInfo_; }
    QLabel* CurrPage() const { return currPage_; }

    // Sets captions, enabled states and the state; `handler` answers clicks.
    void Update(int recordCount, int pageCount, int currentPage, PageHandler handler);
    // Enables or disables every control at once (while a page is fetched).
    void SetControlsEnabled(bool on);

private:
    FlatButton* AddButton(const QString& kind, const QString& caption, int left);
    QLabel* AddLabel(const QString& kind, int left, int width);

    int barNumber_;
    int currentPage_ = 1;
    int pageCount_ = 0;
    QString recordCount_ = QStringLiteral("0");
    PageHandler handler_;
    FlatButton* first_;
    FlatButton* previous_;
    FlatButton* next_;
    FlatButton* last_;
    QLabel* pageInfo_;
    QLabel* recInfo_;
    QLabel* currPage_;
    KeyCombo* pages_;
    bool silentCombo_ = false;
};

// Creates the bar "PnPage<n>_<grid>" under the grid (or reuses the owner's
// bar of that name), resets it to page 1 for `recordCount` and answers its name.
QString BuildGridPager(QWidget& owner, QWidget& grid, int pageSize, int recordCount, int barNumber,
                       GridPager::PageHandler handler);

}  // namespace tillora
