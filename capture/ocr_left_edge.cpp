#include "capture/ocr_left_edge.h"

#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "capture/ocr_digit_rows.h"
#include "capture/ocr_glyph_verdict.h"
#include "capture/ocr_glyphs.h"
#include "capture/ocr_ink.h"

namespace tillora {
namespace {

// Grey levels the darkest pixels of a cut colon's two dots may differ by.
constexpr int kAlikeDarkness = 12;

// Ink spanning `rows` that is (part of) a character of a label, judged
// against the rows of the digits: clearly taller than them, or about as tall
// and reaching well below them (Chinese characters, letters with a tail).
// No digit, separator or point is either.
bool LabelRows(std::pair<int, int> rows, std::pair<int, int> digits) {
    const auto [top, bottom] = rows;
    const auto [digitTop, digitBottom] = digits;
    if (bottom < top || digitBottom < digitTop) return false;
    const int height = bottom - top + 1;
    const int digitHeight = digitBottom - digitTop + 1;
    return height * 100 >= digitHeight * 115 ||
           (height * 10 >= digitHeight * 8 && bottom >= digitBottom + std::max(2, digitHeight / 8));
}

// Rows of the ink in columns [from, to] but for commas and points: pieces
// (joined side by side, not corner to corner) small and low in the digits'
// rows. A comma close after a cut digit ("8,412.00" cut through the 8)
// reaches below the digits as a label character's tail does.
std::pair<int, int> RowsWithoutMarks(const QImage& grey, int from, int to,
                                     std::pair<int, int> digits) {
    const int digitHeight = digits.second - digits.first + 1;
    int top = grey.height();
    int bottom = -1;
    for (const QRect& piece : JoinedPieces(grey, from, to, kInk, true)) {
        const bool mark = piece.height() * 100 <= digitHeight * 60 &&
                          piece.width() * 10 <= digitHeight * 4 &&
                          piece.top() * 2 >= digits.first * 2 + digitHeight;
        if (mark) continue;
        top = std::min(top, piece.top());
        bottom = std::max(bottom, piece.bottom());
    }
    return {top, bottom};
}

// Ink in columns [from, to] that is only a comma's tail: in the lower half
// of the digits' rows and reaching below them. Run together with a digit cut
// by the edge ("8,412.00"), or with the digit after it, a comma makes ink as
// tall as a label's.
bool CommaTail(const QImage& grey, int from, int to, std::pair<int, int> digits) {
    const int digitHeight = digits.second - digits.first + 1;
    const auto [top, bottom] = InkRows(grey, from, to, kInk);
    return bottom >= top && bottom > digits.second && top * 2 >= digits.first * 2 + digitHeight;
}

// The width of the columns at either end of ink looked at for a comma.
int CommaColumns(std::pair<int, int> digits) {
    return std::max(1, (digits.second - digits.first + 1) / 6);
}

// A comma's tail in some columns of [from, to]: a digit and a comma run
// together.
bool CommaWithin(const QImage& grey, int from, int to, std::pair<int, int> digits) {
    const int comma = CommaColumns(digits);
    for (int x = from; x + comma - 1 <= to; ++x) {
        if (CommaTail(grey, x, x + comma - 1, digits)) return true;
    }
    return false;
}

// The ink in columns [from, to] as such a piece.
bool LabelPiece(const QImage& grey, int from, int to, std::pair<int, int> digits) {
    return LabelRows(RowsWithoutMarks(grey, from, to, digits), digits);
}

// A whole label character: a label piece, or as wide as a digit is high and a
// little taller than the digits (a Chinese character beside digits of a
// font nearly as tall), yet not as wide as a character and a digit.
bool LabelCharacter(const QImage& grey, int from, int to, std::pair<int, int> digits) {
    const auto rows = RowsWithoutMarks(grey, from, to, digits);
    const int height = rows.second - rows.first + 1;
    const int digitHeight = digits.second - digits.first + 1;
    const int width = to - from + 1;
    if (height <= 0 || digitHeight <= 0 || width * 10 > digitHeight * 16) return false;
    return LabelRows(rows, digits) ||
           (width >= digitHeight && height >= digitHeight + 2 && height * 10 >= digitHeight * 11);
}

// The two small pieces of ink in columns [from, to] as a colon cut by the
// left edge leaves them: its dots are one shape, so any columns of them are
// alike in height, width and darkness, and the upper one sits at the height of small
// letters, in the upper half of the digits' rows. The ends of a 2's arc and
// base, a 3's two arcs, a 4's bar and foot, or a 9's bowl and the point
// after it, cut off, are two small pieces too, but unlike or placed
// otherwise.
bool CutColonDots(const QImage& grey, int from, int to,
                  const std::vector<std::pair<int, int>>& dots, std::pair<int, int> digits) {
    const int digitHeight = digits.second - digits.first + 1;
    const int upperDrop = dots[0].first - digits.first;
    const auto darkest = [&](std::pair<int, int> rows) {
        int level = 255;
        for (int y = rows.first; y <= rows.second; ++y) {
            const uchar* line = grey.constScanLine(y);
            level = std::min<int>(level, *std::min_element(line + from, line + to + 1));
        }
        return level;
    };
    // The first and last inked columns of a dot.
    const auto columns = [&](std::pair<int, int> rows) {
        std::pair<int, int> span = {to + 1, from - 1};
        for (int y = rows.first; y <= rows.second; ++y) {
            const uchar* line = grey.constScanLine(y);
            for (int x = from; x <= to; ++x) {
                if (!IsInk(line[x], kInk)) continue;
                span = {std::min(span.first, x), std::max(span.second, x)};
            }
        }
        return span;
    };
    const auto [upperLeft, upperRight] = columns(dots[0]);
    const auto [lowerLeft, lowerRight] = columns(dots[1]);
    const int heights = (dots[0].second - dots[0].first) - (dots[1].second - dots[1].first);
    return upperDrop * 4 > digitHeight && upperDrop * 2 <= digitHeight &&
           std::abs(heights) * 20 <= digitHeight && std::abs(upperLeft - lowerLeft) <= 1 &&
           std::abs(upperRight - lowerRight) <= 1 &&
           std::abs(darkest(dots[0]) - darkest(dots[1])) <= kAlikeDarkness;
}

// Ink in columns [from, to] that is a colon: two small dots one above the
// other within the digits' rows (or a little above them: a Chinese font's
// full-width colon sits in the middle of its square), in columns narrower
// than half a digit; when cut by the left edge (`cut`), dots a cut colon
// leaves.
bool ColonDots(const QImage& grey, int from, int to, std::pair<int, int> digits, bool cut = false) {
    const auto [digitTop, digitBottom] = digits;
    const int digitHeight = digitBottom - digitTop + 1;
    const int tolerance = std::max(1, digitHeight / 10);
    const auto dots = InkRowRuns(grey, from, to, kInk);
    if (digitHeight < 6 || (to - from + 1) * 2 > digitHeight || dots.size() != 2) return false;
    const int raised = cut ? tolerance : std::max(tolerance, digitHeight / 3);
    for (const auto& [top, bottom] : dots) {
        if ((bottom - top + 1) * 10 > digitHeight * 3 || top < digitTop - raised ||
            bottom > digitBottom + tolerance) {
            return false;
        }
    }
    if ((dots[1].first - dots[0].second) * 4 < digitHeight) return false;
    return !cut || CutColonDots(grey, from, to, dots, digits);
}

// A colon in the columns from `from` on: the amount read stands after the
// last colon of its line, so whatever lies before a colon is no part of it.
bool ColonFrom(const QImage& grey, int from, std::pair<int, int> digits) {
    const auto runs = InkColumnRuns(grey, kInk);
    return std::any_of(runs.begin(), runs.end(), [&](const std::pair<int, int>& run) {
        return run.first >= from && ColonDots(grey, run.first, run.second, digits);
    });
}

// A bar in columns [from, to] such as a minus sign cut by the edge leaves:
// thin, and in the middle of the digits' rows.
bool BarPiece(const QImage& grey, int from, int to, std::pair<int, int> digits) {
    const int digitHeight = digits.second - digits.first + 1;
    auto [top, bottom] = InkRows(grey, from, to, kFaintInk);
    if (const auto dark = InkRows(grey, from, to, kInk); dark.second >= dark.first) {
        std::tie(top, bottom) = dark;
    }
    return bottom - top + 1 <= std::max(2, digitHeight / 4) &&
           top >= digits.first + digitHeight / 4 && bottom <= digits.second - digitHeight / 4;
}

// The left column of a yuan sign, read surely, on the line before its last
// glyph, or -1: the amount begins after it, so no ink before it is a digit
// of the amount.
int YuanSignLeft(const QImage& grey) {
    const std::vector<Glyph> glyphs = SplitIntoGlyphs(grey);
    if (glyphs.size() < 2 || glyphs.back().box.height() < kMinDigitHeight) return -1;
    const DigitRows rows(glyphs.back().box);
    const auto sign = std::find_if(glyphs.begin(), glyphs.end() - 1, [&](const Glyph& g) {
        if (!rows.SignSized(g.box) && !rows.DigitSized(g.box)) return false;
        const Verdict verdict = Classify(g);
        return verdict.SureYuanSign();
    });
    return sign == glyphs.end() - 1 ? -1 : sign->box.left();
}

}  // namespace

std::pair<int, int> EndDigitRows(const QImage& grey, int from) {
    int first = std::max(from, 0);
    while (first < grey.width() && !ColumnHasInk(grey, first, kInk)) ++first;
    int right = grey.width() - 1;
    while (right >= first && !ColumnHasInk(grey, right, kInk)) --right;
    if (right < first) return {0, -1};
    int left = right - std::max(1, (right - first + 1) / 4);
    while (left > first && ColumnHasInk(grey, left - 1, kInk)) --left;
    return InkRows(grey, left, right, kInk);
}

bool ClearLeftEdge(QImage& grey) {
    const int width = grey.width();
    // A cut glyph's ink may start a column in: the edge fell in its cell.
    const int start = width > 1 && !ColumnHasInk(grey, 0, kFaintInk) ? 1 : 0;
    int end = start;
    while (end < width && ColumnHasInk(grey, end, kFaintInk)) ++end;
    if (end == start) return true;
    if (end >= width) return false;
    const auto digits = EndDigitRows(grey, end);
    int next = end;
    while (next < width && !ColumnHasInk(grey, next, kInk)) ++next;
    int nextEnd = next;
    while (nextEnd < width && ColumnHasInk(grey, nextEnd, kInk)) ++nextEnd;
    // Faint ink may join the cut glyph to those after it: its own solid ink
    // is judged too.
    int solid = start;
    while (solid < end && !ColumnHasInk(grey, solid, kInk)) ++solid;
    int solidEnd = solid;
    while (solidEnd < end && ColumnHasInk(grey, solidEnd, kInk)) ++solidEnd;
    const int comma = CommaColumns(digits);
    const bool labelPiece = solidEnd > solid && LabelPiece(grey, start, end - 1, digits) &&
                            LabelPiece(grey, solid, solidEnd - 1, digits) &&
                            !CommaWithin(grey, solid, solidEnd - 1, digits);
    const bool labelAfter = nextEnd < width && LabelCharacter(grey, next, nextEnd - 1, digits) &&
                            !CommaTail(grey, next, std::min(nextEnd, next + comma) - 1, digits);
    if (labelPiece || ColonDots(grey, start, end - 1, digits, true) || labelAfter ||
        ColonFrom(grey, end, digits)) {
        WhitenColumns(grey, 0, end - 1);
        return true;
    }
    // Ink cut by the edge apart before a yuan sign is no digit of the
    // amount, unless it is a minus cut to a bar. Only the cut glyph's own
    // ink goes: whatever follows it is judged with the line.
    const bool solidInk = solidEnd > solid;
    const int cutFrom = solidInk ? solid : start;
    const int cutTo = (solidInk ? solidEnd : end) - 1;
    const int sign = YuanSignLeft(grey);
    if (sign < end || BarPiece(grey, cutFrom, cutTo, digits)) return false;
    WhitenColumns(grey, 0, cutTo);
    return true;
}

}  // namespace tillora
