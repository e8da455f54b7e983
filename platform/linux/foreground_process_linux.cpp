// The foreground process on X11: the window manager's active window, or the
// input focus without one; its owner from _NET_WM_PID, or from the server
// itself (X-Resource) for programs that do not set it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include "platform/foreground_process.h"
#include "platform/linux/x11_connection.h"

namespace tillora {
namespace {

// The focus may sit on a child of the program's top-level window.
constexpr int kMaxParentSteps = 8;

class X11ForegroundProcess final : public ForegroundProcess {
public:
    long ForegroundProcessId() override {
        if (!display_ && !Connect()) return 0;
        NoteActiveWindowChanges();
        // The window manager announces every change of the active window, so
        // its owner is looked up once per change, not once per key.
        if (activeKnown_ && activeWindow_ != None) return activePid_;
        // The window may vanish while we look. Every request here waits for
        // its reply, so the errors are in when the last one returns.
        x11::ErrorTrap trap(display_.get());
        if (!activeKnown_) {
            activeWindow_ = ActiveWindow();
            activePid_ = activeWindow_ != None ? OwnerPid(activeWindow_) : 0;
            activeKnown_ = true;
        }
        long pid = activePid_;
        if (activeWindow_ == None) {
            const Window focus = FocusWindow();
            pid = focus != None ? OwnerPid(focus) : 0;
        }
        if (trap.FinishAfterReply() != 0) {
            activeKnown_ = false;
            return 0;
        }
        return pid;
    }

private:
    bool Connect() {
        std::string error;
        display_ = x11::OpenDisplay(error);
        if (!display_) return false;
        Display* display = display_.get();
        root_ = DefaultRootWindow(display);
        activeWindowAtom_ = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        pidAtom_ = XInternAtom(display, "_NET_WM_PID", False);
        XSelectInput(display, root_, PropertyChangeMask);
        int eventBase = 0;
        int errorBase = 0;
        hasXRes_ = XResQueryExtension(display, &eventBase, &errorBase) != 0;
        return true;
    }

    void NoteActiveWindowChanges() {
        Display* display = display_.get();
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == PropertyNotify && event.xproperty.atom == activeWindowAtom_) {
                activeKnown_ = false;
            }
        }
    }

    long OwnerPid(Window window) {
        const long pid = PidProperty(window);
        return pid != 0 ? pid : ServerKnownPid(window);
    }

    // One 32-bit value of a window property; 0 when it is not set.
    unsigned long CardinalProperty(Window window, Atom property, Atom type) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        unsigned long value = 0;
        if (XGetWindowProperty(display_.get(), window, property, 0, 1, False, type, &actualType,
                               &format, &count, &remaining, &data) == Success &&
            data && format == 32 && count == 1) {
            value = *reinterpret_cast<unsigned long*>(data);
        }
        if (data) XFree(data);
        return value;
    }

    Window ActiveWindow() { return CardinalProperty(root_, activeWindowAtom_, XA_WINDOW); }

    Window FocusWindow() {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(display_.get(), &focus, &revert);
        return focus == PointerRoot ? None : focus;
    }

    long PidProperty(Window window) {
        for (int step = 0; step < kMaxParentSteps && window != None && window != root_; ++step) {
            if (const auto pid = CardinalProperty(window, pidAtom_, XA_CARDINAL)) {
                return static_cast<long>(pid);
            }
            window = Parent(window);
        }
        return 0;
    }

    Window Parent(Window window) {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_.get(), window, &root, &parent, &children, &count)) return None;
        if (children) XFree(children);
        return parent;
    }

    long ServerKnownPid(Window window) {
        if (!hasXRes_) return 0;
        XResClientIdSpec spec = {window, XRES_CLIENT_ID_PID_MASK};
        long count = 0;
        XResClientIdValue* ids = nullptr;
        long pid = 0;
        if (XResQueryClientIds(display_.get(), 1, &spec, &count, &ids) == Success) {
            for (long i = 0; i < count && pid <= 0; ++i) pid = XResGetClientPid(&ids[i]);
            XResClientIdsDestroy(count, ids);
        }
        return pid > 0 ? pid : 0;
    }

    x11::DisplayPtr display_;
    Window root_ = None;
    Atom activeWindowAtom_ = None;
    Atom pidAtom_ = None;
    bool hasXRes_ = false;
    bool activeKnown_ = false;
    Window activeWindow_ = None;
    long activePid_ = 0;
};

}  // namespace

std::unique_ptr<ForegroundProcess> CreateForegroundProcess() {
    return std::make_unique<X11ForegroundProcess>();
}

}  // namespace tillora
