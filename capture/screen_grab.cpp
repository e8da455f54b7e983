/*
 * Copies screen pixels into a QImage; the full-screen call asks for the screen's size and then
 * goes through the rectangle call.
 */
#include "capture/screen_grab.h"

#include <cstring>

#include "platform/screen_capture.h"

namespace tillora {

std::string CaptureScreenRect(ScreenCapture& screen, int left, int top, int width, int height,
                              QImage& bitmap) {
    if (width == 0 || height == 0) return "OK";
    ScreenPixels pixels;
    const std::string status = screen.CaptureRect(left, top, width, height, pixels);
    if (status != "OK") return status;
    // The image takes the size the capture reports, not the one asked for; a failed capture
    // returns before this and leaves `bitmap` untouched.
    bitmap = QImage(pixels.width, pixels.height, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height; ++y) {
        // Source rows lie back to back, so row y starts at y * width, while scanLine finds the
        // image's own row.
        std::memcpy(bitmap.scanLine(y), &pixels.argb[static_cast<std::size_t>(y) * pixels.width],
                    static_cast<std::size_t>(pixels.width) * sizeof(std::uint32_t));
    }
    return "OK";
}

std::string CaptureFullScreen(ScreenCapture& screen, QImage& bitmap) {
    int width = 0;
    int height = 0;
    const std::string status = screen.ScreenSize(width, height);
    if (status != "OK") return status;
    return CaptureScreenRect(screen, 0, 0, width, height, bitmap);
}

}  // namespace tillora
