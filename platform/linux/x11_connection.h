#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tillora::x11 {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A connection of its own to the display named by $DISPLAY; null with the
// reason in `error` when there is none.
DisplayPtr OpenDisplay(std::string& error);

// Catches the X errors of one display between its construction and
// Finish() (or the end of its scope); errors of other connections go on to
// the previous handler. Xlib's handler is process-wide, so traps are taken
// one at a time. Requests sent before the trap must have been answered.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits until the server has handled every request sent so far and
    // answers the first error code it reported for them (0: none).
    int Finish();
    // The same without the wait, for when the last request was one that
    // waits for its reply (so the server has handled all before it).
    int FinishAfterReply();

private:
    Display* display_;
    bool finished_ = false;
};

// A thread that calls `onReadable` whenever the display's connection has
// data, until Stop(). The display belongs to that thread while it runs.
class DisplayReader {
public:
    DisplayReader() = default;
    ~DisplayReader();
    DisplayReader(const DisplayReader&) = delete;
    DisplayReader& operator=(const DisplayReader&) = delete;

    // False when the wake-up channel cannot be made.
    bool Start(Display* display, std::function<void()> onReadable);
    void Stop();
    bool IsRunning() const { return thread_.joinable(); }

private:
    void Run(Display* display, const std::function<void()>& onReadable);

    std::thread thread_;
    int wakeFd_ = -1;
    std::atomic<bool> stopping_{false};
};

}  // namespace tillora::x11
