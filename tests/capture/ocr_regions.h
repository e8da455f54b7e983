#pragma once

#include <vector>

#include "tests/capture/ocr_corpus.h"

namespace tillora::test {

// Regions as shops draw them around a POS total, in many faces, sizes
// (12–48 px), colours and renderings (anti-aliased, coloured sub-pixel
// edges, unsmoothed, pixel-doubled bitmap text, LED green on black), with
// Chinese or English labels whole or cut at the left edge, "¥", thousands
// separators and frame lines along edges. Needs a QGuiApplication.
std::vector<OcrSample> OcrVariedCorpus();

// Drawn the same way from other faces, amounts and choices: never used to
// tune the reading.
std::vector<OcrSample> OcrHeldOutCorpus();

// Small bitmap text (fonts of 8–12 px unsmoothed, pixels doubled) with
// labels glued to the amount or ending in a fullwidth colon.
std::vector<OcrSample> OcrBitmapCorpus();

// Regions that hold no amount a cashier could charge without doubt, each
// expected to read "0.00": a digit cut by the left or right edge, a second
// number on the line, a second line of text, a point not drawn or a space
// between the digits of small hard-edged text. Also small hard-edged
// amounts after a yuan sign or a cut label, whose digits the engine drops:
// expected to read as shown or not at all. And negative amounts, a second
// number in another size before the amount, and a line above or below it
// cut in half by the edge.
std::vector<OcrSample> OcrAttackSet();

}  // namespace tillora::test
