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
        x11::ErrorTrap trap(display_.get());  // the window may vanish while we look
        Window window = ActiveWindow();
        if (window == None) window = FocusWindow();
        long pid = 0;
        if (window != None) {
            pid = PidProperty(window);
            if (pid == 0) pid = ServerKnownPid(window);
        }
        return trap.Finish() == 0 ? pid : 0;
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
        int eventBase = 0;
        int errorBase = 0;
        hasXRes_ = XResQueryExtension(display, &eventBase, &errorBase) != 0;
        return true;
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
};

}  // namespace

std::unique_ptr<ForegroundProcess> CreateForegroundProcess() {
    return std::make_unique<X11ForegroundProcess>();
}

}  // namespace tillora
