// The X11 implementations against a real X server (a private Xvfb).
// gtest first: Xlib's macros (None, Bool...) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foreground_process.h"
#include "platform/global_hot_key.h"
#include "platform/keyboard_observer.h"
#include "platform/screen_capture.h"
#include "platform/window_activator.h"
#include "xvfb_server.h"

namespace tillora {
namespace {

using namespace std::chrono_literals;

// One server serves all tests in this program. It is started before the first test and stopped
// after the last.
test::XvfbServer* server = nullptr;
// Empty when the server runs; otherwise the reason, which the fixture prints as it skips each
// test.
std::string serverError;

class XvfbEnvironment : public testing::Environment {
public:
    void SetUp() override {
        server = new test::XvfbServer;
        serverError = server->Start();
    }
    void TearDown() override {
        // The destructor stops the Xvfb process, so no server outlives the test program.
        delete server;
        server = nullptr;
    }
};

// Initialised before main runs, which registers the environment in time for RUN_ALL_TESTS.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const environment = testing::AddGlobalTestEnvironment(new XvfbEnvironment);

// Events gathered on another thread, waited for with a deadline.
template <class T>
class Inbox {
public:
    void Put(const T& item) {
        std::lock_guard lock(mutex_);
        items_.push_back(item);
        changed_.notify_all();
    }
    // Tests the items already there before it waits, so an event that came early is not missed.
    // Gives up after 3 seconds and returns the predicate's last value. The predicate runs with the
    // mutex held and must not call Put or Items.
    template <class Pred>
    bool WaitUntil(Pred pred) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 3s, [&] { return pred(items_); });
    }
    // Returns a copy, so the caller can walk through it while another thread goes on adding.
    std::vector<T> Items() {
        std::lock_guard lock(mutex_);
        return items_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<T> items_;
};

// Gives each test its own connection to the server, with which it plays the user and the other
// programs. The display is found through $DISPLAY, which XvfbServer::Start sets.
class X11PlatformTest : public testing::Test {
protected:
    void SetUp() override {
        if (!serverError.empty()) GTEST_SKIP() << "no X server: " << serverError;
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        root_ = DefaultRootWindow(display_);
    }
    void TearDown() override {
        // Still null when SetUp skipped the test, since TearDown runs in that case too.
        if (display_) XCloseDisplay(display_);
    }

    // Returns once the server reports the window mapped; setting the input focus to a window that
    // is not viewable is an X error. StructureNotifyMask is added to the caller's mask because
    // without it MapNotify would never arrive and the loop would not end.
    Window MapWindow(int x, int y, long eventMask) {
        const Window window = XCreateSimpleWindow(display_, root_, x, y, 400, 300, 0, 0, 0);
        XSelectInput(display_, window, eventMask | StructureNotifyMask);
        XMapRaised(display_, window);
        XEvent event;
        do XWindowEvent(display_, window, StructureNotifyMask, &event);
        while (event.type != MapNotify);
        return window;
    }

    // Presses and releases a key through XTest, as if typed. XSync waits until the server has
    // handled both events, but other clients may receive them later, so tests wait for the effect.
    void Tap(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(display_, sym);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
    }

    // Takes the key presses already delivered out of the queue and does not block. Call XSync
    // first, or late ones are missed.
    int KeyPressesFor(Window window) {
        int presses = 0;
        XEvent event;
        while (XCheckWindowEvent(display_, window, KeyPressMask, &event)) ++presses;
        return presses;
    }

    Display* display_ = nullptr;
    Window root_ = 0;
};

TEST_F(X11PlatformTest, ObserverSeesKeysTypedIntoAnotherWindowWithoutTakingThem) {
    const Window target = MapWindow(0, 0, KeyPressMask);
    XSetInputFocus(display_, target, RevertToParent, CurrentTime);
    XSync(display_, False);

    Inbox<KeyEvent> seen;
    const auto observer = CreateKeyboardObserver();
    ASSERT_EQ(observer->Start([&seen](const KeyEvent& key) { seen.Put(key); }), "OK");
    for (const KeySym sym : {XK_1, XK_2, XK_3, XK_KP_5, XK_Return}) Tap(sym);
    // The release of Return is the last event of the five taps, so once it is in, the earlier ones
    // are too.
    ASSERT_TRUE(seen.WaitUntil([](const std::vector<KeyEvent>& keys) {
        return !keys.empty() && keys.back().virtualKey == 13 && keys.back().released;
    }));
    observer->Stop();

    std::vector<int> presses;
    int releases = 0;
    for (const KeyEvent& key : seen.Items()) {
        if (key.released) {
            ++releases;
        } else {
            presses.push_back(key.virtualKey);
        }
    }
    // The main row digits give 49 to 51, keypad 5 gives 96 + 5 = 101, and Return gives 13.
    EXPECT_EQ(presses, (std::vector<int>{49, 50, 51, 101, 13}));
    EXPECT_EQ(releases, 5);
    XSync(display_, False);
    EXPECT_EQ(KeyPressesFor(target), 5);  // the focused window still got every key

    // Nothing is delivered after Stop, and the observer starts again.
    const auto before = seen.Items().size();
    Tap(XK_4);
    // That nothing arrives cannot be waited for, so the test allows a short fixed time.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(seen.Items().size(), before);
    ASSERT_EQ(observer->Start([&seen](const KeyEvent& key) { seen.Put(key); }), "OK");
    Tap(XK_4);
    // One tap adds two events, a press and a release.
    EXPECT_TRUE(seen.WaitUntil(
        [before](const std::vector<KeyEvent>& keys) { return keys.size() >= before + 2; }));
}

TEST_F(X11PlatformTest, HotKeyFiresInEveryLockStateAndRefusesATakenKey) {
    // Both hot keys report here, so the expected size grows by one with each accepted press: 1, 2,
    // then 3.
    Inbox<int> pressed;
    const auto hotKey = CreateGlobalHotKey();
    ASSERT_EQ(hotKey->Register({false, 123}, [&pressed] { pressed.Put(1); }), "OK");  // F12
    Tap(XK_F12);
    EXPECT_TRUE(pressed.WaitUntil([](const std::vector<int>& p) { return p.size() == 1; }));
    Tap(XK_Num_Lock);  // NumLock on: a modifier the grab must include
    // An X key grab matches the modifier state exactly, so a grab for plain F12 alone would not
    // fire while NumLock is on.
    Tap(XK_F12);
    EXPECT_TRUE(pressed.WaitUntil([](const std::vector<int>& p) { return p.size() == 2; }));
    // Switches NumLock off again, so the lock state does not carry over into the steps and tests
    // that follow.
    Tap(XK_Num_Lock);

    // Ctrl + a letter, as the settings give it.
    const auto ctrlZ = CreateGlobalHotKey();
    ASSERT_EQ(ctrlZ->Register({true, 'Z'}, [&pressed] { pressed.Put(2); }), "OK");
    const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
    // Control is held down around the tap, because Tap itself sends just the one key.
    XTestFakeKeyEvent(display_, control, True, CurrentTime);
    Tap(XK_z);
    XTestFakeKeyEvent(display_, control, False, CurrentTime);
    XSync(display_, False);
    EXPECT_TRUE(pressed.WaitUntil([](const std::vector<int>& p) { return p.size() == 3; }));

    hotKey->Unregister();
    ctrlZ->Unregister();
    Tap(XK_F12);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(pressed.Items().size(), 3u);

    // Another program holds F11.
    XGrabKey(display_, XKeysymToKeycode(display_, XK_F11), 0, root_, False, GrabModeAsync,
             GrabModeAsync);
    // The server must have this grab before Register tries its own; a key grabbed by one client is
    // refused to another.
    XSync(display_, False);
    const auto refused = CreateGlobalHotKey();
    EXPECT_NE(refused->Register({false, 122}, [] {}), "OK");
    EXPECT_FALSE(refused->IsRegistered());
    XUngrabKey(display_, XKeysymToKeycode(display_, XK_F11), 0, root_);
}

// Returns what the command wrote to standard output, or an empty string if it could not be
// started. The exit status is ignored, so callers judge by the text.
std::string CommandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

TEST_F(X11PlatformTest, ForegroundProcessIsTheOwnerOfTheFocusedOrActiveWindow) {
    // Another program's window with the input focus and no window manager:
    // the server tells its owner.
    const pid_t child = fork();
    // exec keeps the process id, so the window's owner is `child` itself. If xmessage is missing,
    // _exit ends the copy without running the test program's exit handlers.
    if (child == 0) {
        execlp("xmessage", "xmessage", "-title", "tillora-probe", "probe", nullptr);
        _exit(127);
    }
    ASSERT_GT(child, 0);
    const std::string found = CommandOutput(
        "timeout 5 xdotool search --sync --onlyvisible --name '^tillora-probe$' 2>/dev/null");
    // Empty output turns into 0, which here means that no window was found.
    const Window probe = std::strtoul(found.c_str(), nullptr, 10);
    const auto foreground = CreateForegroundProcess();
    if (probe != 0) {
        XSetInputFocus(display_, probe, RevertToParent, CurrentTime);
        XSync(display_, False);
        EXPECT_EQ(foreground->ForegroundProcessId(), child);
    }
    // The child is ended and reaped before the ASSERT below, which would leave the function and
    // the process behind.
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    ASSERT_NE(probe, 0u) << "xmessage window not found";

    // With a window manager's _NET_ACTIVE_WINDOW, that window's _NET_WM_PID
    // counts, and a change of the active window is noticed.
    const Atom activeAtom = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    // Plays the window manager. Xlib takes format 32 data as an array of long, and Window is an
    // unsigned long, so its address can be passed directly.
    const auto makeActive = [&](Window window) {
        XChangeProperty(display_, root_, activeAtom, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&window), 1);
        XSync(display_, False);
    };
    // The pid is a long for the same reason: Xlib would read past the end of a smaller pid_t.
    const auto windowOf = [&](long pid) {
        const Window window = MapWindow(0, 0, NoEventMask);
        XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        return window;
    };
    // This program owns both windows, so an answer of getppid() can come only from the property
    // and not from the window's owner.
    const Window first = windowOf(getppid());
    const Window second = windowOf(getpid());
    makeActive(first);
    EXPECT_EQ(foreground->ForegroundProcessId(), getppid());
    makeActive(second);
    EXPECT_EQ(foreground->ForegroundProcessId(), getpid());
    // Asked again with nothing changed, the answer must stay the same.
    EXPECT_EQ(foreground->ForegroundProcessId(), getpid());

    // An active window that is already gone is no crash.
    XDestroyWindow(display_, first);
    // The property now names a window that no longer exists. Requests on it raise BadWindow, which
    // Xlib's default handler answers by ending the program, so the implementation has to deal with
    // it and report 0.
    makeActive(first);
    EXPECT_EQ(foreground->ForegroundProcessId(), 0);
    // The root window outlives this test, so a leftover property would still name an active window
    // to later ones.
    XDeleteProperty(display_, root_, activeAtom);
    XDestroyWindow(display_, second);
    XSync(display_, False);
}

TEST_F(X11PlatformTest, BringToFrontRaisesAndClicksThenPutsThePointerBack) {
    const Window main = MapWindow(100, 100, ButtonPressMask);
    // The click is aimed at 150,20 inside the main window, which is 250,120 on the screen. This
    // cover spans 50 to 449 across and 50 to 349 down, so it would get the click if the main
    // window were not raised.
    const Window cover = MapWindow(50, 50, NoEventMask);  // stacked above the main window
    const int screen = DefaultScreen(display_);
    // Parks the pointer outside both windows, at the place it must be back at in the end.
    XTestFakeMotionEvent(display_, screen, 5, 7, CurrentTime);
    XSync(display_, False);

    const auto activator = CreateWindowActivator();
    ASSERT_EQ(activator->BringToFront(main, 150, 20), "OK");

    XEvent event;
    bool clicked = false;
    // Polls for about a second, 100 times 10 ms, as the click may arrive after BringToFront has
    // returned.
    for (int i = 0; i < 100 && !clicked; ++i) {
        clicked = XCheckTypedWindowEvent(display_, main, ButtonPress, &event);
        if (!clicked) std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(clicked);
    EXPECT_EQ(event.xbutton.x, 150);
    EXPECT_EQ(event.xbutton.y, 20);
    Window rootReturn = 0;
    Window child = 0;
    int x = 0, y = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    XQueryPointer(display_, root_, &rootReturn, &child, &x, &y, &winX, &winY, &mask);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
    XDestroyWindow(display_, cover);
    XDestroyWindow(display_, main);
}

// Screen copies hold the pixels as shown; what lies off the screen is black.
TEST_F(X11PlatformTest, ScreenCopiesArePixelExactAndClippedToTheScreen) {
    const Window window = MapWindow(100, 100, NoEventMask);
    XSetWindowBackground(display_, window, 0x336699);
    // Changing the background does not repaint what is on screen; clearing the window fills it
    // with the new colour.
    XClearWindow(display_, window);
    XSync(display_, False);

    const auto screen = CreateScreenCapture();
    int width = 0;
    int height = 0;
    ASSERT_EQ(screen->ScreenSize(width, height), "OK");
    // The size that XvfbServer::Start uses by default, 1024x768x24.
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    ScreenPixels pixels;
    ASSERT_EQ(screen->CaptureRect(90, 90, 20, 30, pixels), "OK");
    ASSERT_EQ(pixels.argb.size(), 20u * 30u);
    // Row 15, column 15 of a copy 20 pixels wide. Starting from 90,90 that is screen point
    // 105,105, inside the window at 100,100. The top byte is the opaque alpha.
    EXPECT_EQ(pixels.argb[15 * 20 + 15], 0xFF336699u);
    ASSERT_EQ(screen->CaptureRect(1014, 758, 20, 20, pixels), "OK");
    EXPECT_EQ(pixels.width, 20);
    // Here the same pixel is at 1029,773, beyond the last one at 1023,767. The copy keeps its full
    // 20 by 20 size, and the part off the screen is opaque black.
    EXPECT_EQ(pixels.argb[15 * 20 + 15], 0xFF000000u);
    XDestroyWindow(display_, window);
}

}  // namespace
}  // namespace tillora
