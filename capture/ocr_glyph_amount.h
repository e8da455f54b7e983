#pragma once

#include <QImage>
#include <string>
#include <vector>

namespace tillora {

// The amount in the cut text of a region (see CropOcrText), read glyph by
// glyph against drawn templates (see GlyphTemplates), as a second opinion
// beside the engine's. "0.00" unless the line ends in one number with a
// point and two decimals whose every glyph is sure, set apart from what
// stands before it: a label, a currency sign or nothing. A digit-like glyph
// before it, a mark, or anything unsure gives "0.00".
struct GlyphReading {
    std::string amount = "0.00";
    // The number as read, with its thousands separators ("1,025.50").
    std::string number;
    // The number's glyphs drawn again apart from one another (null without
    // an amount): the engine reads them better than small hard-edged text
    // run close together.
    QImage spaced;
    // Per character of `amount`: a digit only loosely like its template.
    // An engine reading with another digit there wins the doubt.
    std::vector<bool> loose;
    // Per character of `amount`: an 8 its holes prove, whatever the engine
    // reads there.
    std::vector<bool> provenEight;
};
GlyphReading ReadGlyphs(const QImage& text);

// Whether the cut text's glyphs leave no doubt about `amount`, read by the
// engine alone (`whole`: read without a decimal point): the line ends in
// digit-sized glyphs, perhaps after a yuan sign, with at most a label before
// them, and the amount has a digit for each of them (a digit dropped on the
// left, or decimals read as the whole part, leaves glyphs over). A whole
// number also needs no point-sized ink on the line and evenly spaced
// digits, since a point lost between them makes it a hundred times too big.
bool GlyphsBearOut(const QImage& text, const std::string& amount, bool whole);

}  // namespace tillora
