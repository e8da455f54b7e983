/*
 * Configures a ButtonGrid in one call and fills it from text lines. InitGridStyle sets the look
 * and builds the buttons, then SetGridKeys parses the lines and hands over the keys.
 * LoadNumPadKeys runs both in that order for the keypad and finishes by selecting a key.
 */
#include "ui/button_grid_setup.h"

#include "ui/button_grid.h"
#include "widgets/bgr_color.h"

namespace tillora {

void InitGridStyle(ButtonGrid& grid, int rows, int columns, SelectionStyle selStyle,
                   const QColor& downColor, const QColor& upColor, const QColor& downTextColor,
                   const QColor& textColor, const QString& fontName, bool mouseMoveAsClick,
                   int fontSize, int spacing) {
    grid.SetDrawBtnGradient(false);
    grid.SetRowCount(rows);
    grid.SetColCount(columns);
    grid.SetSPWidth(spacing);
    grid.SetSpButtonCount(0);
    grid.SetDownColor(downColor);
    grid.SetUpColor(upColor);
    grid.SetPageButtonColor(upColor);
    grid.SetSelectionStyle(selStyle);
    grid.SetShowBlankBtn(false);
    grid.SetFontSize(fontSize);
    grid.SetFontName(fontName);
    grid.SetRoundRect(false);
    grid.SetFontDownColor(downTextColor);
    grid.SetFontColor(textColor);
    grid.SetDrawBtnBorder(false);
    grid.SetFrameColor(Qt::white);
    grid.SetDrawBtnMouseOverEffect(true);
    grid.SetDrawDownColorGlyph(true);
    grid.SetMouseMoveAsClick(mouseMoveAsClick);
    // Comes last so that the rows, columns and look set above are in place when the buttons are
    // built. Passing false keeps a grid that is already built.
    grid.InitItemBox(false);
}

void SetGridKeys(ButtonGrid& grid, const std::vector<std::string>& lines) {
    grid.SetBtnObject(ParseGridKeyLines(lines));
}

void LoadNumPadKeys(const QString& fontName, ButtonGrid& grid) {
    const QColor white(Qt::white);
    // 3 x 4 gives 12 slots and no page button takes one, so the twelve keypad keys fit on a single
    // page.
    InitGridStyle(grid, 3, 4, bssNone, white, white, white, BgrColor(4013373), fontName, false, 25,
                  1);
    SetGridKeys(grid, NumPadKeyLines());
    // Has to follow SetGridKeys, as there is no first key to click before that.
    grid.SelectFirstKey();
}

}  // namespace tillora
