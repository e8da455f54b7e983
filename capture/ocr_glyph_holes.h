#pragma once

#include "capture/ocr_glyphs.h"

namespace tillora {

// Whether the glyph's ink closes two holes, one above the other, as an 8
// does and no other digit: the engine reads small hard-edged 8s as 6s.
bool TwoHolesStacked(const Glyph& glyph);

// Two such holes, and the glyph narrower between them on both sides: a
// round 8, but not a zero whose dot joins its sides (nor a square 8).
bool PinchedBetweenTwoHoles(const Glyph& glyph);

}  // namespace tillora
