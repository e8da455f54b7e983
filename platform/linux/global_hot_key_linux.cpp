// The hot key on X11: a passive grab of the key on the root window. The grab
// is made for every lock state, since NumLock or CapsLock count as modifiers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <vector>

#include "platform/global_hot_key.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_keys.h"

namespace tillora {
namespace {

unsigned NumLockMask(Display* display) {
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    unsigned mask = 0;
    if (map && numLock != 0) {
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < map->max_keypermod; ++i) {
                if (map->modifiermap[modifier * map->max_keypermod + i] == numLock) {
                    mask = 1u << modifier;
                }
            }
        }
    }
    if (map) XFreeModifiermap(map);
    return mask;
}

class X11GlobalHotKey final : public GlobalHotKey {
public:
    ~X11GlobalHotKey() override { Unregister(); }

    std::string Register(const HotKeySpec& key, PressedCallback onPressed) override {
        Unregister();
        const KeySym sym = x11::KeysymFromVirtualKey(key.virtualKey);
        if (sym == NoSymbol) return "无法识别的热键";
        std::string error;
        display_ = x11::OpenDisplay(error);
        if (!display_) return error;
        Display* display = display_.get();
        keyCode_ = XKeysymToKeycode(display, sym);
        if (keyCode_ == 0) {
            display_.reset();
            return "键盘上没有这个热键";
        }
        root_ = DefaultRootWindow(display);
        LoadModifierVariants(key.ctrl ? ControlMask : 0u);
        int grabError = 0;
        {
            x11::ErrorTrap trap(display);
            for (const unsigned modifiers : variants_) {
                XGrabKey(display, keyCode_, modifiers, root_, False, GrabModeAsync, GrabModeAsync);
            }
            grabError = trap.Finish();
        }
        onPressed_ = std::move(onPressed);
        if (grabError != 0 || !reader_.Start(display, [this] { DeliverPresses(); })) {
            Unregister();
            return grabError == BadAccess ? "热键已被其它程序占用" : "注册热键失败";
        }
        return "OK";
    }

    void Unregister() override {
        reader_.Stop();
        if (!display_) return;
        {
            // Ungrabbing a variant that was refused is an error to swallow.
            x11::ErrorTrap trap(display_.get());
            for (const unsigned modifiers : variants_) {
                XUngrabKey(display_.get(), keyCode_, modifiers, root_);
            }
        }
        display_.reset();
        variants_.clear();
    }

    bool IsRegistered() const override { return reader_.IsRunning(); }

private:
    void LoadModifierVariants(unsigned base) {
        const unsigned numLock = NumLockMask(display_.get());
        variants_ = {base, base | LockMask};
        if (numLock != 0) {
            variants_.push_back(base | numLock);
            variants_.push_back(base | numLock | LockMask);
        }
    }

    void DeliverPresses() {
        Display* display = display_.get();
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress && event.xkey.keycode == keyCode_) onPressed_();
        }
    }

    x11::DisplayPtr display_;  // used by the reader thread while it runs
    KeyCode keyCode_ = 0;
    Window root_ = 0;
    std::vector<unsigned> variants_;
    PressedCallback onPressed_;
    x11::DisplayReader reader_;
};

}  // namespace

std::unique_ptr<GlobalHotKey> CreateGlobalHotKey() {
    return std::make_unique<X11GlobalHotKey>();
}

}  // namespace tillora
