#pragma once

// A screen for tests: a picture the test paints, copied as the real
// captures copy the primary screen.

#include <algorithm>
#include <string>

#include "platform/screen_capture.h"

namespace tillora {

class FakeScreenCapture final : public ScreenCapture {
public:
    std::string CaptureRect(int left, int top, int width, int height, ScreenPixels& out) override {
        ++captures;
        out = ScreenPixels{};
        if (width <= 0 || height <= 0) return "OK";
        out.width = width;
        out.height = height;
        out.argb.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
        for (int y = std::max(top, 0); y < std::min(top + height, screen.height); ++y) {
            for (int x = std::max(left, 0); x < std::min(left + width, screen.width); ++x) {
                out.argb[static_cast<std::size_t>(y - top) * width + (x - left)] =
                    screen.argb[static_cast<std::size_t>(y) * screen.width + x];
            }
        }
        return "OK";
    }
    std::string ScreenSize(int& width, int& height) override {
        width = screen.width;
        height = screen.height;
        return "OK";
    }

    ScreenPixels screen;
    int captures = 0;
};

}  // namespace tillora
