#include "capture/ocr_glyph_holes.h"

#include <QRect>
#include <utility>
#include <vector>

#include "capture/ocr_ink.h"

namespace tillora {

bool TwoHolesStacked(const Glyph& glyph) {
    const QImage& image = glyph.image;
    const int width = image.width();
    const int height = image.height();
    if (width < 3 || height < 5) return false;
    const auto ink = [&](int x, int y) { return IsInk(image.constScanLine(y)[x], kInk); };
    // Blank pixels joined side by side; those that reach the box's edge
    // are outside the glyph, the rest are its holes.
    std::vector<bool> seen(static_cast<std::size_t>(width) * height);
    const auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * width + x; };
    std::vector<QRect> holes;
    for (int y0 = 0; y0 < height; ++y0) {
        for (int x0 = 0; x0 < width; ++x0) {
            if (seen[at(x0, y0)] || ink(x0, y0)) continue;
            QRect blank(x0, y0, 1, 1);
            bool outside = false;
            std::vector<std::pair<int, int>> open = {{x0, y0}};
            seen[at(x0, y0)] = true;
            while (!open.empty()) {
                const auto [x, y] = open.back();
                open.pop_back();
                blank |= QRect(x, y, 1, 1);
                outside |= x == 0 || y == 0 || x == width - 1 || y == height - 1;
                for (const auto& [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y},
                                             std::pair{x, y - 1}, std::pair{x, y + 1}}) {
                    if (nx < 0 || nx >= width || ny < 0 || ny >= height) continue;
                    if (seen[at(nx, ny)] || ink(nx, ny)) continue;
                    seen[at(nx, ny)] = true;
                    open.push_back({nx, ny});
                }
            }
            if (!outside) holes.push_back(blank);
        }
    }
    if (holes.size() != 2) return false;
    const QRect& upper = holes[0].top() < holes[1].top() ? holes[0] : holes[1];
    const QRect& lower = holes[0].top() < holes[1].top() ? holes[1] : holes[0];
    // Each a bowl's room, not a speck where strokes meet; one wholly above
    // the other, over the same columns.
    const auto room = [&](const QRect& hole) {
        return hole.width() * 3 >= width && hole.height() * 6 >= height;
    };
    return room(upper) && room(lower) && upper.bottom() < lower.top() &&
           upper.left() <= lower.right() && lower.left() <= upper.right();
}

}  // namespace tillora
