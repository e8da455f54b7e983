// Screen copies on Windows: BitBlt of the screen's device context into a
// 32-bit top-down DIB section.
#include <windows.h>

#include <cstring>

#include "platform/screen_capture.h"

namespace tillora {
namespace {

class GdiScreenCapture final : public ScreenCapture {
public:
    std::string CaptureRect(int left, int top, int width, int height, ScreenPixels& out) override {
        out = ScreenPixels{};
        if (width <= 0 || height <= 0) return "OK";
        HDC screen = GetDC(nullptr);
        if (!screen) return "无法截取屏幕图像";
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        std::string status = "无法截取屏幕图像";
        if (memory && bitmap) {
            HGDIOBJ old = SelectObject(memory, bitmap);
            if (BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY)) {
                GdiFlush();
                out.width = width;
                out.height = height;
                out.argb.resize(static_cast<std::size_t>(width) * height);
                std::memcpy(out.argb.data(), bits, out.argb.size() * sizeof(std::uint32_t));
                for (std::uint32_t& pixel : out.argb) pixel |= 0xFF000000u;
                status = "OK";
            }
            SelectObject(memory, old);
        }
        if (bitmap) DeleteObject(bitmap);
        if (memory) DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return status;
    }

    std::string ScreenSize(int& width, int& height) override {
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
        return "OK";
    }
};

}  // namespace

std::unique_ptr<ScreenCapture> CreateScreenCapture() {
    return std::make_unique<GdiScreenCapture>();
}

}  // namespace tillora
