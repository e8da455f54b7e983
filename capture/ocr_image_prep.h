#pragma once

#include <QImage>

namespace tillora {

// The captured region made easy to read: grey levels, dark text on a white
// background (light-on-dark text is inverted), cut to the text with a
// white margin, and scaled so that the text is `textHeight` pixels high
// (never made smaller). A region without contrast gives an empty white
// picture.
QImage PrepareOcrImage(const QImage& capture, int textHeight);

}  // namespace tillora
