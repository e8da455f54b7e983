#pragma once

// What stands before a number on a line of glyphs: a label to drop, or
// something that makes the number no amount to charge (another number, a
// count, a minus, a bracket).

#include <QImage>
#include <QRect>
#include <optional>
#include <utility>
#include <vector>

#include "capture/ocr_digit_rows.h"
#include "capture/ocr_glyph_verdict.h"
#include "capture/ocr_glyphs.h"

namespace tillora {

// Glyphs drawn so close that their ink touches: the last of them cut off
// where both parts make sense. The last part is a digit read surely, or a
// point or comma; the first a digit read surely (or, if `signFirst`, a yuan
// sign), or, before a digit, a point or comma or ink wide enough to hold
// more glyphs, to be cut again. Nothing when no cut does that.
std::optional<std::pair<Glyph, Glyph>> PeelLastGlyph(const Glyph& glyph, const DigitRows& rows,
                                                     bool signFirst = false);

// A glyph taller than the digits whose ink, cut where it is thin, ends in
// a digit one digit's pitch before the number's first (`first2`, twice its
// centre; `pitch2`, twice the pitch): "¥1" of small bold text run together;
// or, standing as close to the number as its digits stand to each other
// (`gap`, the empty columns after it), a label run into a digit, cut where
// that digit would begin. Not a label alone. Without a pitch to go by it may
// be.
bool EndsInDigit(const Glyph& glyph, const DigitRows& rows, int first2, int pitch2, int gap);

// A glyph wider than a digit set apart from the number by a word's space
// (`gap` empty columns; `pitch2`, twice the digits' pitch), whose pieces,
// cut as wide as it holds digits, are each surely a letter and none surely
// a digit: letters run together ("AL" of a serif or bold face), a label.
bool LettersRunTogether(const Glyph& glyph, int pitch2, int gap);

// Whether the glyph at `at` (read as `verdict`) is a letter that ends a
// label: surely a letter, and, if as surely a digit (l and 1, T and 7),
// with a glyph before it in its word (no gap of two fifths of the digits'
// pitch, `pitch2` twice that, between them) that is surely a letter, not
// surely a digit, nor most like a yuan sign: "Total 25.50", not
// "TOTAL 11 25.50", "Qty40 12.50" or "¥19.52".
bool LetterEndsLabel(const std::vector<Glyph>& glyphs, int at, const Verdict& verdict,
                     const DigitRows& rows, int pitch2);

// A glyph (at `at`) taller than the digits that is clearly a digit itself:
// the end of another number in a larger font ("669.52" before "77.22"), no
// label. Part of a Chinese character may look like one ("十" of "计"): its
// other part reaches into its columns, from its rows, as wide as tall.
bool LargerDigit(const std::vector<Glyph>& glyphs, int at, const DigitRows& rows);

// Another number among the glyphs before the label (at `label`), in the
// number's size: two digits, one that is clearly a digit, or a digit beside
// a 0 that may be an O; or, in any size near it, a point followed by two
// glyphs of a digit's size (the decimals of a price or quantity in a
// smaller font). A piece of a Chinese character may look a little like a 1.
bool NumberBefore(const std::vector<Glyph>& glyphs, int label, const DigitRows& rows);

// Where a minus before the number would be: from the left of the glyph
// that ends the label (at `label`), which may be the minus itself; from the
// line's start when nothing stands before the number.
int LabelLeft(const std::vector<Glyph>& glyphs, int label);

// A minus bold and set tight run into the number's first glyph ("-9" of
// 12 px), which is then no digit closely like its templates.
bool MinusRunIn(const Glyph& first, const DigitRows& rows);

// A bracket or bar taller than the digits: narrow, where a Chinese
// character is square. "(7955.97" is a negative amount, no label.
bool Bracket(const QRect& box);

// The line begins with a point or comma before a digit: the rest of a
// number whose first digits the region's left edge cut away whole
// (",986.96" of "1,986.96").
bool StartsWithSeparator(const std::vector<Glyph>& glyphs, const DigitRows& rows);

// A stem crossed in its middle by a bar reaching well out on both sides,
// narrow at top and bottom: the "十" of a small "计", which the templates
// may take for a 1, and no digit.
bool CrossedStem(const Glyph& glyph);

// A minus sign just before the yuan sign that ends the label (at `label`):
// "-¥5.36" is no amount to charge either.
bool MinusBeforeSign(const QImage& line, const std::vector<Glyph>& glyphs, int label,
                     const DigitRows& rows);

// What ends the digits of a line on the left: nothing, or surely a label
// (a character taller than the digits, a colon, a letter).
// `centres2`: twice the centres of the digits after it, right to left.
bool EndsLabel(const std::vector<Glyph>& glyphs, int at, const DigitRows& rows,
               const std::vector<int>& centres2);

}  // namespace tillora
