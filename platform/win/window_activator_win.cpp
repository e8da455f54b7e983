// Bringing a window to the front on Windows: topmost and back lifts it above
// every window; a synthetic click then gives it the activation, which the
// system does not grant a background program on request.
#include <windows.h>

#include "platform/window_activator.h"

namespace tillora {
namespace {

void SendLeftClick() {
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

class WinWindowActivator final : public WindowActivator {
public:
    std::string BringToFront(NativeWindowId id, int clickX, int clickY) override {
        const HWND window = reinterpret_cast<HWND>(id);
        if (!IsWindow(window)) return "无法激活窗口";
        const UINT keep = SWP_NOMOVE | SWP_NOSIZE;
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, keep);
        SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
        POINT target = {clickX, clickY};
        ClientToScreen(window, &target);
        POINT old = {};
        GetCursorPos(&old);
        SetCursorPos(target.x, target.y);
        SendLeftClick();
        SetCursorPos(old.x, old.y);
        return "OK";
    }
};

}  // namespace

std::unique_ptr<WindowActivator> CreateWindowActivator() {
    return std::make_unique<WinWindowActivator>();
}

}  // namespace tillora
