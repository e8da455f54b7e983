#pragma once

#include <QImage>
#include <utility>

namespace tillora {

// Rows of the digits that end the line, from column `from` on: the ink of
// its last quarter and of its last glyph whole. The right quarter of a last
// 7 is only its bar: the digits measured that short make a cut digit before
// them look like a label.
std::pair<int, int> EndDigitRows(const QImage& grey, int from);

// Ink cut by the left edge may be the first digit of a total grown past the
// region ("512.50" read as 12.50 or 312.50). It is let go only when it is a
// piece of a label character or a colon, or the character right after it is
// a whole label character, or a colon follows it on the line (a cut "Total:"):
// no digit stands beside a label character within a number, and no number
// holds a colon. Then it is erased. False when the amount may not be wholly
// in the region.
bool ClearLeftEdge(QImage& grey);

}  // namespace tillora
