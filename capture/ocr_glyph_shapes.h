#pragma once

#include <QImage>
#include <QRect>
#include <QString>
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

// Where the templates are kept between runs: the user's cache folder
// (empty when the system names none: then nothing is kept).
QString GlyphCacheFolder();

// The templates kept in `folder` for the fonts installed now, drawn (and
// kept there) when it holds none for them; always drawn when `folder` is
// empty.
std::vector<GlyphTemplate> GlyphTemplatesKeptIn(const QString& folder);

// Characters drawn from every font family installed that has Latin
// letters, regular and bold, in several sizes, smoothed and hard-edged: the
// POS program draws its amount with a font of the same machine. Drawn once
// per machine's fonts, on first use (thread-safe; later processes read them
// from the cache folder); none without a QGuiApplication
// (the glyph reader then reads nothing).
const std::vector<GlyphTemplate>& GlyphTemplates();

}  // namespace tillora
