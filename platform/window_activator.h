#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tillora {

// Native window id: the X11 window or the Windows HWND (QWidget::winId()).
using NativeWindowId = std::uintptr_t;

// Lifts a window of this program above all others and gives it the keyboard
// focus, which the system does not hand to a background program on request.
class WindowActivator {
public:
    virtual ~WindowActivator() = default;

    // Raises `window`, then clicks the left mouse button at (clickX, clickY)
    // of its client area and puts the pointer back where it was.
    // "OK" or the reason. The caller restores a minimised window first.
    virtual std::string BringToFront(NativeWindowId window, int clickX, int clickY) = 0;
};

std::unique_ptr<WindowActivator> CreateWindowActivator();

}  // namespace tillora
