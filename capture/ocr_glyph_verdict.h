#pragma once

// What one glyph of a line is, told by its shape against the drawn
// templates, and the sizes and distances the glyph reader judges by.

#include <climits>

#include "capture/ocr_glyph_shapes.h"
#include "capture/ocr_glyphs.h"

namespace tillora {

// Below this many pixels a digit has too few to tell it by its shape.
constexpr int kMinDigitHeight = 7;
// Below this many, a hard-edged face may draw a point as no pixel at all,
// and "4.26" as "4 26", spaced as evenly as any number.
constexpr int kMinWholeDigitHeight = 9;
// Digits of another number on the line as small as this still tell that
// it is there.
constexpr int kMinOtherDigitHeight = 5;
// Farther than this from its template, a digit is only loosely alike.
constexpr int kCloseDistancePerCell = 38 * 38;
// Nearer than this to a digit, a glyph is clearly one.
constexpr int kClearDistancePerCell = 45 * 45;
constexpr int kShapeCells = kShapeWidth * kShapeHeight;

// What a glyph is nearest to among the digits and the yuan sign (which
// stand in amounts), and whether a letter is nearer than any digit.
bool IsDigit(char c);

struct Verdict {
    char character = '?';
    int distance = INT_MAX;
    bool sure = false;        // far nearer to `character` than to any other of them
    bool letterSure = false;  // far nearer to a letter than to any digit

    bool SureDigit() const { return sure && IsDigit(character); }
    bool SureYuanSign() const { return sure && character == 'Y'; }
    // A digit no letter is near, and near its template.
    bool ClearDigit() const {
        return SureDigit() && !letterSure && distance <= kClearDistancePerCell * kShapeCells;
    }
};

// The glyph against every drawn template (see GlyphTemplates).
Verdict Classify(const Glyph& glyph);

}  // namespace tillora
