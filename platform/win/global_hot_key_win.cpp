// The hot key on Windows: RegisterHotKey on a thread of its own, whose queue
// receives WM_HOTKEY.
#include <windows.h>

#include "platform/global_hot_key.h"
#include "platform/win/message_thread_win.h"

namespace tillora {
namespace {

constexpr int kHotKeyId = 38552;

class WinGlobalHotKey final : public GlobalHotKey {
public:
    ~WinGlobalHotKey() override { Unregister(); }

    std::string Register(const HotKeySpec& key, PressedCallback onPressed) override {
        Unregister();
        onPressed_ = std::move(onPressed);
        return thread_.Start(
            [key]() -> std::string {
                const UINT modifiers = key.ctrl ? MOD_CONTROL : 0;
                if (RegisterHotKey(nullptr, kHotKeyId, modifiers,
                                   static_cast<UINT>(key.virtualKey))) {
                    return "OK";
                }
                return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED ? "热键已被其它程序占用"
                                                                         : "注册热键失败";
            },
            [this](const MSG& msg) {
                if (msg.message == WM_HOTKEY && msg.wParam == kHotKeyId) onPressed_();
            },
            [] { UnregisterHotKey(nullptr, kHotKeyId); });
    }

    void Unregister() override { thread_.Stop(); }
    bool IsRegistered() const override { return thread_.IsRunning(); }

private:
    PressedCallback onPressed_;
    win::MessageThread thread_;
};

}  // namespace

std::unique_ptr<GlobalHotKey> CreateGlobalHotKey() {
    return std::make_unique<WinGlobalHotKey>();
}

}  // namespace tillora
