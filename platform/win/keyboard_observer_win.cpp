// The keyboard observer on Windows: a low-level keyboard hook on a thread of
// its own. The hook only reports the key and always passes it on.
#include <windows.h>

#include <atomic>

#include "platform/keyboard_observer.h"
#include "platform/win/message_thread_win.h"

namespace tillora {
namespace {

class WinKeyboardObserver;
// A low-level hook procedure has no context argument; one observer runs at a time.
std::atomic<WinKeyboardObserver*> activeObserver{nullptr};

class WinKeyboardObserver final : public KeyboardObserver {
public:
    ~WinKeyboardObserver() override { Stop(); }

    std::string Start(KeyCallback onKey) override {
        Stop();
        onKey_ = std::move(onKey);
        return thread_.Start(
            [this]() -> std::string {
                activeObserver = this;
                hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, HookProc, GetModuleHandleW(nullptr), 0);
                if (hook_) return "OK";
                activeObserver = nullptr;
                return "安装键盘钩子失败";
            },
            [](const MSG& msg) { DispatchMessageW(&msg); },
            [this] {
                UnhookWindowsHookEx(hook_);
                hook_ = nullptr;
                activeObserver = nullptr;
            });
    }

    void Stop() override { thread_.Stop(); }
    bool IsRunning() const override { return thread_.IsRunning(); }

private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) {
        WinKeyboardObserver* self = activeObserver;
        if (code == HC_ACTION && self) {
            const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
            self->onKey_(KeyEvent{static_cast<int>(key->vkCode), (key->flags & LLKHF_UP) != 0});
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    KeyCallback onKey_;
    HHOOK hook_ = nullptr;
    win::MessageThread thread_;
};

}  // namespace

std::unique_ptr<KeyboardObserver> CreateKeyboardObserver() {
    return std::make_unique<WinKeyboardObserver>();
}

}  // namespace tillora
