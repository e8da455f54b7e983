#pragma once

#include <QImage>

namespace tillora {

// How the region is prepared for one reading.
struct OcrPreparation {
    int textHeight = 40;  // pixels; the region is never made smaller
    // The grey edges of the strokes lightened: strokes of small bold text
    // part and the holes of 0, 6 and 8 open.
    bool thinStrokes = false;
    // Pixels repeated rather than blended when enlarged: hard-edged text
    // keeps its steps, and the engine's mistakes differ from a smooth scale.
    bool blockScale = false;
    // Radius of a box blur after scaling: the steps of hard-edged and
    // pixel-doubled text are smoothed, and the engine's confident
    // mistakes on them ("8" read as "6", "7" as "1") change.
    int softenRadius = 0;
};

// The text of a captured region, cut out for reading.
struct OcrText {
    QImage image;  // null when the region has no contrast or no text
    // The region shows something no amount may be read from: ink cut by its
    // left or right edge (a digit of a total grown past it), or more than
    // one line of text.
    bool doubtful = false;
};

// The captured region made easy to read, done once for all readings: grey
// levels, dark text on a white background (light-on-dark text is
// inverted), rules across it (an underline, a grid line, a frame's top or
// bottom) and frame lines along its left and right edges erased, a piece of
// a label character cut by the left edge erased, cut to the text.
OcrText CropOcrText(const QImage& capture);

// The cut text prepared for one reading: scaled to the text height asked
// for, strokes thinned if asked, in a white margin. A null text gives an
// empty white picture.
QImage FrameOcrText(const QImage& text, const OcrPreparation& how);

}  // namespace tillora
