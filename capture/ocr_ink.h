#pragma once

#include <QImage>
#include <QRect>
#include <utility>
#include <vector>

namespace tillora {

// Looking at a grey picture of the region (text dark on white) for ink.
// Grey at or below kFaintInk is ink when looking for lines, edges and
// rules: a light anti-aliased fringe counts too. kInk is the ink of the
// strokes themselves.
constexpr int kFaintInk = 215;
constexpr int kInk = 127;

inline bool IsInk(uchar level, int threshold) {
    return level <= threshold;
}

bool ColumnHasInk(const QImage& grey, int x, int threshold);

// Rows [top, bottom] holding ink in columns [from, to]; an empty range
// (top > bottom) when there is none.
std::pair<int, int> InkRows(const QImage& grey, int from, int to, int threshold);

// Column ranges [first, last] of ink separated by empty columns.
std::vector<std::pair<int, int>> InkColumnRuns(const QImage& grey, int threshold);

// Row ranges of ink in columns [from, to] separated by empty rows.
std::vector<std::pair<int, int>> InkRowRuns(const QImage& grey, int from, int to, int threshold);

// The boxes of the pieces of ink (or, with `ink` false, of blank) at
// `threshold` in columns [from, to]: pixels joined side by side, not
// corner to corner.
std::vector<QRect> JoinedPieces(const QImage& grey, int from, int to, int threshold, bool ink);

// A minus sign in columns [from, to] (clipped to the picture): a short,
// thin bar of ink, faint or dark, across the middle of the digits' rows
// [digitTop, digitBottom] with no ink above or below it in its columns.
bool MinusSign(const QImage& grey, int from, int to, int digitTop, int digitBottom);

// Columns [from, to] made white.
void WhitenColumns(QImage& grey, int from, int to);

}  // namespace tillora
