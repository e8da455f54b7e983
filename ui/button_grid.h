#pragma once

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QString>
#include <vector>

#include "ui/button_grid_paging.h"

class QLabel;

namespace tillora {

class IconButton;

// A panel holding a fixed grid of rows x columns flat buttons that shows a
// list of keys page by page. Clicking a key selects it and emits Click(); the
// handler reads SelectedKey(). Optional page buttons ("▲" "▼") take the last
// slots.
class ButtonGrid : public QFrame {
    Q_OBJECT
public:
    explicit ButtonGrid(QWidget* parent = nullptr);

    void SetRowCount(int rows);
    void SetColCount(int columns);
    void SetSPWidth(int pixels);
    void SetUpColor(const QColor& color);
    void SetDownColor(const QColor& color);
    void SetFontName(const QString& name);  // "宋体" when empty
    void SetFontSize(int points);
    void SetFontColor(const QColor& color);
    void SetFontDownColor(const QColor& color);
    void SetSelectionStyle(SelectionStyle style);
    void SetSpButtonCount(int count);  // 0, 1 or 2
    void SetPageButtonColor(const QColor& color);
    void SetAddSubButtonColor(const QColor& color);  // kept, not drawn
    void SetRoundRect(bool on);
    void SetShowBlankBtn(bool on);
    void SetDrawBtnBorder(bool on);
    void SetDrawBtnMouseOverEffect(bool on);
    void SetDrawDownColorGlyph(bool on);
    void SetDrawBtnGradient(bool on);
    void SetInitColToRow(bool on);
    void SetMouseMoveAsClick(bool on);
    void SetFrameColor(const QColor& color);
    void SetBorder(bool on);
    void SetColor(const QColor& color);  // the panel's own background (the gaps)
    void SetButtonBkPic(const QPixmap& picture);
    void SetButtonSelPic(const QPixmap& picture);
    void SetButtonBookPic(const QPixmap& picture);
    void SetButtonWarnPic(const QPixmap& picture);

    int RowCount() const { return rows_; }
    int ColCount() const { return columns_; }
    SelectionStyle CurrentSelectionStyle() const { return selStyle_; }
    QColor AddSubButtonColor() const { return addSubButtonColor_; }
    int DataCount() const { return paging_.KeyCount(); }

    // Builds the buttons; with `rebuild` false an already built grid stays.
    void InitItemBox(bool rebuild);
    // Replaces the keys and shows the first page.
    void SetBtnObject(std::vector<GridButton> keys);
    // Shows the first page and clicks its first key; false without keys.
    bool SelectFirstKey();
    // Selects the key on the page on screen (with `page`, the key's page is
    // shown first); `silent` selects without emitting Click().
    bool SelectSpKey(const std::string& keyName, bool page, bool silent);
    void doPageUp();
    void doPageDown();
    void doSinglePageDown();
    int CurrPageNum() const { return paging_.CurrPageNum(); }

    const GridButton& SelectedKey() const { return paging_.SelectedKey(); }
    int SelectedSlot() const { return paging_.SelectedSlot(); }
    int KeysOnPage() const { return paging_.KeysOnPage(); }
    // The button of a slot number (null before InitItemBox or out of range).
    IconButton* Button(int slot) const;
    int ButtonCount() const { return static_cast<int>(slots_.size()); }
    bool IsMarkShown(int slot, const QString& mark) const;  // "Sel", "Book", "Warn"

signals:
    void Click();
    void DblClick();
    void ImBkClick();
    // Connected handlers replace the page buttons' own paging.
    void PageUpClick();
    void PageDownClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Slot {
        IconButton* button = nullptr;
        QLabel* selMark = nullptr;
        QLabel* bookMark = nullptr;
        QLabel* warnMark = nullptr;
    };

    void DestroyButtons();
    void CreateSlot(int slot);
    void CreatePageButton(int slot, const QString& caption, void (ButtonGrid::*action)(),
                          void (ButtonGrid::*replacement)());
    void PlaceButtons();
    void UpdateRoundMask();
    int KeySlotCount() const;
    QFont ButtonFont(int points) const;
    void ShowPage();
    void ApplyKeyLook(int slot, const GridButton& key, bool selected);
    void SelectSlot(int slot);
    void ClickSlot(int slot);
    int SlotOfButton(const QObject* button) const;

    int rows_ = 2;
    int columns_ = 2;
    int spacing_ = 2;
    QColor upColor_{Qt::white};
    QColor downColor_{106, 207, 255};  // 16764778
    QString fontName_ = "宋体";
    int fontSize_ = 12;
    QColor fontColor_{Qt::black};
    QColor fontDownColor_{Qt::white};
    SelectionStyle selStyle_ = bssDownColor;
    int spButtonCount_ = 0;
    QColor pageButtonColor_{128, 128, 128};
    QColor addSubButtonColor_;
    bool roundRect_ = true;
    bool showBlankBtn_ = false;
    bool drawBtnBorder_ = true;
    bool drawBtnMouseOverEffect_ = true;
    bool drawDownColorGlyph_ = false;
    bool drawBtnGradient_ = true;
    bool initColToRow_ = false;
    bool mouseMoveAsClick_ = false;
    QColor frameColor_{Qt::black};
    bool border_ = false;
    QColor color_;
    QPixmap bkPic_;
    QPixmap selPic_;
    QPixmap bookPic_;
    QPixmap warnPic_;

    std::vector<Slot> slots_;
    ButtonGridPaging paging_;
};

}  // namespace tillora
