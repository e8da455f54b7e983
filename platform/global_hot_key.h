#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tillora {

// A system-wide key combination: `virtualKey` (Windows numbering, see
// platform/key_event.h), with or without Ctrl.
struct HotKeySpec {
    bool ctrl = false;
    int virtualKey = 0;

    friend bool operator==(const HotKeySpec&, const HotKeySpec&) = default;
};

// One system hot key. While registered, pressing it anywhere calls the
// callback and the key does not reach the focused program.
class GlobalHotKey {
public:
    // Called on the hot key's own thread.
    using PressedCallback = std::function<void()>;

    virtual ~GlobalHotKey() = default;

    // "OK", or the reason (another program holds the key, unknown key...).
    virtual std::string Register(const HotKeySpec& key, PressedCallback onPressed) = 0;
    // Releases the key; no callback runs after it returns. Safe when unregistered.
    virtual void Unregister() = 0;
    virtual bool IsRegistered() const = 0;
};

std::unique_ptr<GlobalHotKey> CreateGlobalHotKey();

}  // namespace tillora
