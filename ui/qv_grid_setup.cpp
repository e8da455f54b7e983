/*
 * Sets up TQVPanel button grids in one shared style and loads keys into them. LoadNumPadKeys shows
 * the order used: style and grid size first, then the keys, then the selection of the first key.
 */
#include "ui/qv_grid_setup.h"

#include "ui/qv_panel.h"
#include "widgets/bgr_color.h"

namespace tillora {

// The caller picks size, colours, font and selection style; borders, gradients, rounded corners
// and blank buttons are switched off for each grid styled here. upColor also colours the page
// buttons.
void InitGridStyle(TQVPanel& grid, int rows, int columns, TButtonSelStyle selStyle,
                   const QColor& downColor, const QColor& upColor, const QColor& downTextColor,
                   const QColor& textColor, const QString& fontName, bool mouseMoveAsClick,
                   int fontSize, int spacing) {
    grid.SetQvDrawBtnGradient(false);
    grid.SetQvRowCount(rows);
    grid.SetQvColCount(columns);
    grid.SetQvSPWidth(spacing);
    grid.SetQVSpButtonCount(0);
    grid.SetQvDownColor(downColor);
    grid.SetQvUpColor(upColor);
    grid.SetQVPageButtonColor(upColor);
    grid.SetQVButtonSelStyle(selStyle);
    grid.SetQvShowBlankBtn(false);
    grid.SetQvFontSize(fontSize);
    grid.SetQvFontName(fontName);
    grid.SetQVRoundRect(false);
    grid.SetQvFontDownColor(downTextColor);
    grid.SetQvFontColor(textColor);
    grid.SetQvDrawBtnBorder(false);
    grid.SetQvFrameColor(Qt::white);
    grid.SetQvDrawBtnMouseOverEffect(true);
    grid.SetQvDrawDownColorGlyph(true);
    grid.SetQvMouseMoveAsClick(mouseMoveAsClick);
    grid.InitItemBox(false);
}

void SetGridKeys(TQVPanel& grid, const std::vector<std::string>& lines) {
    grid.SetBtnObject(ParseGridKeyLines(lines));
}

void LoadNumPadKeys(const QString& fontName, TQVPanel& grid) {
    const QColor white(Qt::white);
    // Three rows of four columns give 12 cells.
    InitGridStyle(grid, 3, 4, bssNone, white, white, white, BgrColor(4013373), fontName, false, 25,
                  1);
    SetGridKeys(grid, NumPadKeyLines());
    grid.SelectFirstKey();
}

}  // namespace tillora
