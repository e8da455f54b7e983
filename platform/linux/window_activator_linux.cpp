// Bringing a window to the front on X11: ask the window manager to activate
// it (EWMH) and raise it, then click into it with XTest, which also hands it
// the focus under managers that refuse activation requests.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include "platform/linux/x11_connection.h"
#include "platform/window_activator.h"

namespace tillora {
namespace {

constexpr int kRaiseWaitMs = 250;
constexpr long kSourcePager = 2;  // EWMH: the request comes on the user's behalf

class X11WindowActivator final : public WindowActivator {
public:
    std::string BringToFront(NativeWindowId id, int clickX, int clickY) override {
        if (!display_ && !Connect()) return error_;
        Display* display = display_.get();
        const auto window = static_cast<Window>(id);
        x11::ErrorTrap trap(display);
        RequestActivation(window);
        XRaiseWindow(display, window);
        int rootX = 0;
        int rootY = 0;
        Window child = None;
        XTranslateCoordinates(display, window, root_, clickX, clickY, &rootX, &rootY, &child);
        const Window topLevel = TopLevelOf(window);
        if (trap.Finish() != 0) return "无法激活窗口";
        // The click must never land in another program's window.
        if (WaitUntilOnTop(topLevel, rootX, rootY)) ClickAt(rootX, rootY);
        return "OK";
    }

private:
    bool Connect() {
        display_ = x11::OpenDisplay(error_);
        if (!display_) return false;
        int event = 0, errorBase = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display_.get(), &event, &errorBase, &major, &minor)) {
            display_.reset();
            error_ = "X服务器不支持XTEST扩展";
            return false;
        }
        root_ = DefaultRootWindow(display_.get());
        activeAtom_ = XInternAtom(display_.get(), "_NET_ACTIVE_WINDOW", False);
        return true;
    }

    void RequestActivation(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = activeAtom_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = kSourcePager;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_.get(), root_, False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    }

    // The child of the root that holds the window: a manager's frame, or the window.
    Window TopLevelOf(Window window) {
        for (;;) {
            Window root = None;
            Window parent = None;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display_.get(), window, &root, &parent, &children, &count)) {
                return window;
            }
            if (children) XFree(children);
            if (parent == root_ || parent == None) return window;
            window = parent;
        }
    }

    bool WaitUntilOnTop(Window topLevel, int rootX, int rootY) {
        for (int waited = 0; waited <= kRaiseWaitMs; waited += 10) {
            int x = 0;
            int y = 0;
            Window atPoint = None;
            XTranslateCoordinates(display_.get(), root_, root_, rootX, rootY, &x, &y, &atPoint);
            if (atPoint == topLevel) return true;
            usleep(10 * 1000);
        }
        return false;
    }

    void ClickAt(int rootX, int rootY) {
        Display* display = display_.get();
        Window root = None;
        Window child = None;
        int oldX = 0, oldY = 0, winX = 0, winY = 0;
        unsigned mask = 0;
        XQueryPointer(display, root_, &root, &child, &oldX, &oldY, &winX, &winY, &mask);
        const int screen = DefaultScreen(display);
        XTestFakeMotionEvent(display, screen, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display, Button1, True, CurrentTime);
        XTestFakeButtonEvent(display, Button1, False, CurrentTime);
        XTestFakeMotionEvent(display, screen, oldX, oldY, CurrentTime);
        XSync(display, False);
    }

    x11::DisplayPtr display_;
    std::string error_;
    Window root_ = None;
    Atom activeAtom_ = None;
};

}  // namespace

std::unique_ptr<WindowActivator> CreateWindowActivator() {
    return std::make_unique<X11WindowActivator>();
}

}  // namespace tillora
