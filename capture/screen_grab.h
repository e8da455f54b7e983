#pragma once

#include <QImage>
#include <string>

namespace tillora {

class ScreenCapture;

// The screen rectangle at (left, top) copied unchanged into `bitmap`;
// nothing happens for a zero width or height. "OK" or the reason.
std::string CaptureScreenRect(ScreenCapture& screen, int left, int top, int width, int height,
                              QImage& bitmap);

// The whole primary screen copied into `bitmap`. "OK" or the reason.
std::string CaptureFullScreen(ScreenCapture& screen, QImage& bitmap);

}  // namespace tillora
