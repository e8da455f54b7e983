#include "capture/ocr_glyph_holes.h"

#include <QRect>
#include <vector>

#include "capture/ocr_ink.h"

namespace tillora {

bool TwoHolesStacked(const Glyph& glyph) {
    const QImage& image = glyph.image;
    const int width = image.width();
    const int height = image.height();
    if (width < 3 || height < 5) return false;
    // Blank pieces that reach the box's edge are outside the glyph, the rest
    // are its holes.
    std::vector<QRect> holes;
    for (const QRect& blank : JoinedPieces(image, 0, width - 1, kInk, false)) {
        if (blank.left() > 0 && blank.top() > 0 && blank.right() < width - 1 &&
            blank.bottom() < height - 1) {
            holes.push_back(blank);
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
