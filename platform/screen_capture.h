#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tillora {

// A copy of screen pixels, row by row from the top-left, each 0xFFRRGGBB.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// Copies of the primary screen, unchanged and in screen pixels.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // The rectangle at (left, top); parts outside the screen come out black.
    // "OK" or the reason.
    virtual std::string CaptureRect(int left, int top, int width, int height,
                                    ScreenPixels& out) = 0;
    // The primary screen's width and height; "OK" or the reason.
    virtual std::string ScreenSize(int& width, int& height) = 0;
};

std::unique_ptr<ScreenCapture> CreateScreenCapture();

}  // namespace tillora
