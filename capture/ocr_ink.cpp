/*
 * Scans a grey picture of one byte per pixel for ink and reports where it lies, as spans, runs or
 * boxes. Column and row ranges include both ends. Only MinusSign clips its columns to the picture;
 * elsewhere the caller must keep them inside it. Nothing is kept between calls, and only
 * WhitenColumns changes the picture.
 */
#include "capture/ocr_ink.h"

#include <algorithm>
#include <tuple>

namespace tillora {

bool ColumnHasInk(const QImage& grey, int x, int threshold) {
    for (int y = 0; y < grey.height(); ++y) {
        if (IsInk(grey.constScanLine(y)[x], threshold)) return true;
    }
    return false;
}

std::pair<int, int> InkRows(const QImage& grey, int from, int to, int threshold) {
    // These starting values survive when no ink is found, so a blank range comes back with top >
    // bottom.
    int top = grey.height();
    int bottom = -1;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = from; x <= to; ++x) {
            if (!IsInk(row[x], threshold)) continue;
            top = std::min(top, y);
            bottom = y;
            break;
        }
    }
    return {top, bottom};
}

std::vector<std::pair<int, int>> InkColumnRuns(const QImage& grey, int threshold) {
    std::vector<std::pair<int, int>> runs;
    bool inRun = false;
    for (int x = 0; x < grey.width(); ++x) {
        const bool ink = ColumnHasInk(grey, x, threshold);
        // A run opens as one column and grows with each inked one, so a run touching the right
        // edge needs no closing step: ink in columns 2, 3 and 6 gives {2, 3} and {6, 6}.
        if (ink && !inRun) runs.push_back({x, x});
        if (ink) runs.back().second = x;
        inRun = ink;
    }
    return runs;
}

std::vector<std::pair<int, int>> InkRowRuns(const QImage& grey, int from, int to, int threshold) {
    std::vector<std::pair<int, int>> runs;
    bool inRun = false;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        const bool ink = std::any_of(row + from, row + to + 1,
                                     [&](uchar level) { return IsInk(level, threshold); });
        if (ink && !inRun) runs.push_back({y, y});
        if (ink) runs.back().second = y;
        inRun = ink;
    }
    return runs;
}

std::vector<QRect> JoinedPieces(const QImage& grey, int from, int to, int threshold, bool ink) {
    const int height = grey.height();
    const int width = to - from + 1;
    const auto member = [&](int x, int y) {
        return IsInk(grey.constScanLine(y)[x], threshold) == ink;
    };
    // An empty range must not turn a negative width into a huge size.
    std::vector<bool> seen(static_cast<std::size_t>(std::max(width, 0)) * height);
    const auto index = [&](int x, int y) {
        return static_cast<std::size_t>(y) * width + (x - from);
    };
    std::vector<QRect> pieces;
    for (int y0 = 0; y0 < height; ++y0) {
        for (int x0 = from; x0 <= to; ++x0) {
            if (seen[index(x0, y0)] || !member(x0, y0)) continue;
            QRect piece(x0, y0, 1, 1);
            // A flood fill with its own stack, so a large piece cannot exhaust the call stack.
            std::vector<std::pair<int, int>> open = {{x0, y0}};
            seen[index(x0, y0)] = true;
            while (!open.empty()) {
                const auto [x, y] = open.back();
                open.pop_back();
                piece |= QRect(x, y, 1, 1);
                for (const auto& [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y},
                                             std::pair{x, y - 1}, std::pair{x, y + 1}}) {
                    if (nx < from || nx > to || ny < 0 || ny >= height) continue;
                    if (seen[index(nx, ny)] || !member(nx, ny)) continue;
                    // Marked when pushed, not when popped, so no pixel is queued twice.
                    seen[index(nx, ny)] = true;
                    open.push_back({nx, ny});
                }
            }
            pieces.push_back(piece);
        }
    }
    return pieces;
}

bool MinusSign(const QImage& grey, int from, int to, int digitTop, int digitBottom) {
    const int height = digitBottom - digitTop + 1;
    from = std::max(from, 0);
    to = std::min(to, grey.width() - 1);
    // For digit rows 10 to 29 the height is 20: a bar must be at least 5 columns long, at most 5
    // rows thick, and lie within rows 15 to 24.
    const int minLength = std::max(2, height / 4);
    for (int x = from; x <= to;) {
        while (x <= to && !ColumnHasInk(grey, x, kFaintInk)) ++x;
        const int start = x;
        while (x <= to && ColumnHasInk(grey, x, kFaintInk)) ++x;
        if (x - start < minLength) continue;
        // A bold bar's grey edges may thicken it; its dark ink tells.
        auto [top, bottom] = InkRows(grey, start, x - 1, kFaintInk);
        // A bar with no dark ink keeps its faint rows and is judged by those.
        if (const auto dark = InkRows(grey, start, x - 1, kInk); dark.second >= dark.first) {
            std::tie(top, bottom) = dark;
        }
        if (bottom - top + 1 <= std::max(2, height / 4) && top >= digitTop + height / 4 &&
            bottom <= digitBottom - height / 4) {
            return true;
        }
    }
    return false;
}

// scanLine detaches shared pixels first, so other QImage copies of the picture keep their ink.
void WhitenColumns(QImage& grey, int from, int to) {
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = from; x <= to; ++x) row[x] = 255;
    }
}

}  // namespace tillora
