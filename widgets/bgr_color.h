#pragma once

#include <QColor>

namespace tillora {

// Window colours are stored the way the original forms stored them: one
// decimal number with red in the low byte, then green, then blue
// (16764778 is light blue, 255 is red).
QColor BgrColor(int bgr);

// The inverse, for the few places that hand colours back as numbers.
int ColorToBgr(const QColor& color);

// `percent` darker (10 gives the pressed face of a flat button).
QColor DarkerBy(const QColor& color, int percent);

// Mixes `color` toward `toward` by `percent` (0 keeps `color`).
QColor MixColor(const QColor& color, const QColor& toward, int percent);

}  // namespace tillora
