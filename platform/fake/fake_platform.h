#pragma once

// Stand-ins for the platform interfaces, for tests of the logic above them.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foreground_process.h"
#include "platform/global_hot_key.h"
#include "platform/keyboard_observer.h"
#include "platform/window_activator.h"

namespace tillora {

class FakeKeyboardObserver final : public KeyboardObserver {
public:
    std::string Start(KeyCallback onKey) override {
        ++starts;
        if (startStatus != "OK") return startStatus;
        onKey_ = std::move(onKey);
        return "OK";
    }
    void Stop() override { onKey_ = nullptr; }
    bool IsRunning() const override { return static_cast<bool>(onKey_); }

    // Delivers a key as the system would; nothing happens while stopped.
    void Type(const KeyEvent& key) {
        if (onKey_) onKey_(key);
    }

    std::string startStatus = "OK";
    int starts = 0;

private:
    KeyCallback onKey_;
};

class FakeGlobalHotKey final : public GlobalHotKey {
public:
    std::string Register(const HotKeySpec& key, PressedCallback onPressed) override {
        if (registerStatus != "OK") return registerStatus;
        registered = key;
        onPressed_ = std::move(onPressed);
        return "OK";
    }
    void Unregister() override {
        registered.reset();
        onPressed_ = nullptr;
    }
    bool IsRegistered() const override { return registered.has_value(); }

    void Press() {
        if (onPressed_) onPressed_();
    }

    std::string registerStatus = "OK";
    std::optional<HotKeySpec> registered;

private:
    PressedCallback onPressed_;
};

class FakeForegroundProcess final : public ForegroundProcess {
public:
    long ForegroundProcessId() override { return pid; }
    long pid = 0;
};

class FakeWindowActivator final : public WindowActivator {
public:
    struct Call {
        NativeWindowId window;
        int clickX;
        int clickY;
    };
    std::string BringToFront(NativeWindowId window, int clickX, int clickY) override {
        calls.push_back({window, clickX, clickY});
        return "OK";
    }
    std::vector<Call> calls;
};

}  // namespace tillora
