#include "capture/ocr_glyph_holes.h"

#include <QRect>
#include <optional>
#include <utility>
#include <vector>

#include "capture/ocr_ink.h"

namespace tillora {

namespace {

// The glyph's two holes, upper then lower, when it closes just two, each a
// bowl's room, one wholly above the other over the same columns.
std::optional<std::pair<QRect, QRect>> StackedHoles(const QImage& image) {
    const int width = image.width();
    const int height = image.height();
    if (width < 3 || height < 5) return std::nullopt;
    // Blank pieces that reach the box's edge are outside the glyph, the rest
    // are its holes.
    std::vector<QRect> holes;
    for (const QRect& blank : JoinedPieces(image, 0, width - 1, kInk, false)) {
        if (blank.left() > 0 && blank.top() > 0 && blank.right() < width - 1 &&
            blank.bottom() < height - 1) {
            holes.push_back(blank);
        }
    }
    if (holes.size() != 2) return std::nullopt;
    if (holes[1].top() < holes[0].top()) std::swap(holes[0], holes[1]);
    const QRect& upper = holes[0];
    const QRect& lower = holes[1];
    // Not a speck where strokes meet.
    const auto room = [&](const QRect& hole) {
        return hole.width() * 3 >= width && hole.height() * 6 >= height;
    };
    if (!room(upper) || !room(lower) || upper.bottom() >= lower.top() ||
        upper.left() > lower.right() || lower.left() > upper.right()) {
        return std::nullopt;
    }
    return std::pair{upper, lower};
}

}  // namespace

bool TwoHolesStacked(const Glyph& glyph) {
    return StackedHoles(glyph.image).has_value();
}

bool PinchedBetweenTwoHoles(const Glyph& glyph) {
    const QImage& image = glyph.image;
    const auto holes = StackedHoles(image);
    if (!holes) return false;
    const int right = image.width() - 1;
    for (int y = holes->first.bottom() + 1; y < holes->second.top(); ++y) {
        const uchar* row = image.constScanLine(y);
        if (!IsInk(row[0], kInk) && !IsInk(row[right], kInk)) return true;
    }
    return false;
}

}  // namespace tillora
