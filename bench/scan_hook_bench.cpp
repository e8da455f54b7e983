// The keyboard hook's cost per key on the user-interface thread, with the
// real foreground-process look-up. Needs an X display (target under 0.2 ms);
// with a window manager the look-up follows _NET_ACTIVE_WINDOW, without one
// it asks for the input focus on every key:
//   xvfb-run -a sh -c 'openbox & sleep 1; build/bin/bench_scan_hook'
//   xvfb-run -a build/bin/bench_scan_hook
#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/core/scan_hook.h"
#include "platform/foreground_process.h"

namespace tillora {
namespace {

class NoWindows final : public ScanHookHost {
public:
    void CancelCustomerCodeDialog() override {}
    void BringMainToFront() override {}
    void SendFloatingAmount(const std::string&) override {}
    void AmountCollected(const std::string&) override {}
    bool CollectPayment(const std::string&, const std::string&, const std::string&) override {
        return true;
    }
};

// A focused window of this process stands in for the POS program, so every
// look-up walks the whole way: focus, _NET_WM_PID, /proc.
class ForegroundWindow {
public:
    ForegroundWindow() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        const Window root = DefaultRootWindow(display_);
        window_ = XCreateSimpleWindow(display_, root, 0, 0, 300, 200, 0, 0, 0);
        const long pid = getpid();
        XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        XSelectInput(display_, window_, StructureNotifyMask);
        XMapRaised(display_, window_);
        XEvent event;
        do XWindowEvent(display_, window_, StructureNotifyMask, &event);
        while (event.type != MapNotify);
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
    }
    ~ForegroundWindow() {
        if (display_) XCloseDisplay(display_);
    }
    bool Ready() const { return display_ != nullptr; }

private:
    Display* display_;
    Window window_ = 0;
};

void BM_ForegroundExeName(benchmark::State& state) {
    ForegroundWindow window;
    if (!window.Ready()) return state.SkipWithError("no X display ($DISPLAY)");
    const auto process = CreateForegroundProcess();
    const auto exeName = ForegroundExeNameOf(*process);
    if (exeName().empty()) return state.SkipWithError("foreground program not found");
    for (auto _ : state) benchmark::DoNotOptimize(exeName());
}
BENCHMARK(BM_ForegroundExeName)->Unit(benchmark::kMicrosecond);

void BM_ScanHookDigitKey(benchmark::State& state) {
    ForegroundWindow window;
    if (!window.Ready()) return state.SkipWithError("no X display ($DISPLAY)");
    const auto process = CreateForegroundProcess();
    Settings para;
    para.CurAmount = "12.50";
    NoWindows host;
    ScanHook hook(para, host, "tillora", ForegroundExeNameOf(*process));
    std::int64_t tick = 0;
    int digit = 0;
    for (auto _ : state) {
        tick += 10;  // a scanner's pace
        hook.ScanHookProc({vk::kDigit0 + digit, false}, tick);
        digit = (digit + 1) % 10;
    }
    if (hook.Buffer().Size() == 0) state.SkipWithError("the hook took no key");
}
BENCHMARK(BM_ScanHookDigitKey)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tillora

BENCHMARK_MAIN();
