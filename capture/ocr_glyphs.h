#pragma once

#include <QImage>
#include <QRect>
#include <vector>

namespace tillora {

// One character of a line of text (dark on white), as its pieces of ink
// make it up.
struct Glyph {
    QRect box;     // in the line's coordinates, tight around its ink
    QImage image;  // the box, ink of any other glyph in it made white
    int pieces = 0;

    int Centre2() const { return box.left() + box.right(); }  // twice the centre
};

// The glyphs of a line, left to right: its connected pieces of ink, those
// that lie mostly over one another (the dots of a colon, the parts of a
// Chinese character) taken together. Glyphs of a font drawn close may
// overlap in their columns; each keeps only its own ink.
std::vector<Glyph> SplitIntoGlyphs(const QImage& line);

// The glyph cut at column `x` of its box: the ink left of it and the ink
// from it on, each tight in its own box; a part without ink is empty.
std::pair<Glyph, Glyph> CutGlyph(const Glyph& glyph, int x);

}  // namespace tillora
