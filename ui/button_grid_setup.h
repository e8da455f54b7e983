#pragma once

#include <QColor>
#include <QString>
#include <string>
#include <vector>

#include "ui/button_grid_paging.h"

namespace tillora {

class ButtonGrid;

// The common look of the program's grids (flat, no gradient, no border, no
// page buttons, no blank buttons, square corners), then builds the buttons.
void InitGridStyle(ButtonGrid& grid, int rows, int columns, SelectionStyle selStyle,
                   const QColor& downColor, const QColor& upColor, const QColor& downTextColor,
                   const QColor& textColor, const QString& fontName, bool mouseMoveAsClick,
                   int fontSize, int spacing);

// Keys from "name=caption" lines, in order.
void SetGridKeys(ButtonGrid& grid, const std::vector<std::string>& lines);

// The amount keypad: 3 x 4 keys, white, dark grey 25-point text, 1 px apart;
// the first key is selected.
void LoadNumPadKeys(const QString& fontName, ButtonGrid& grid);

}  // namespace tillora
