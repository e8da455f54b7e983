#pragma once

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <vector>

namespace tillora {

// A character's ink scaled into a small grid, its aspect kept and centred:
// the shape that glyphs are compared by, whatever their size.
constexpr int kShapeWidth = 12;
constexpr int kShapeHeight = 16;
using GlyphShape = std::array<std::uint8_t, kShapeWidth * kShapeHeight>;  // ink 0–255

// The shape of the ink in `box` of a grey picture (text dark on white).
GlyphShape ShapeOf(const QImage& grey, const QRect& box);

// Squared distance between two shapes.
int ShapeDistance(const GlyphShape& a, const GlyphShape& b);

// One drawn character: a digit, 'Y' for the yuan sign, or a letter that
// may stand in a label before an amount.
struct GlyphTemplate {
    char character;
    GlyphShape shape;
};

// Characters drawn from every font family installed that has Latin
// letters, regular and bold, in several sizes, smoothed and hard-edged: the
// POS program draws its amount with a font of the same machine. Drawn once
// per process, on first use (thread-safe); none without a QGuiApplication
// (the glyph reader then reads nothing).
const std::vector<GlyphTemplate>& GlyphTemplates();

}  // namespace tillora
