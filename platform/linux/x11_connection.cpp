#include "platform/linux/x11_connection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace tillora::x11 {
namespace {

std::mutex trapMutex;
Display* trappedDisplay = nullptr;
int trappedError = 0;
XErrorHandler previousHandler = nullptr;

int TrapHandler(Display* display, XErrorEvent* event) {
    if (display == trappedDisplay) {
        if (trappedError == 0) trappedError = event->error_code;
        return 0;
    }
    return previousHandler ? previousHandler(display, event) : 0;
}

}  // namespace

DisplayPtr OpenDisplay(std::string& error) {
    // Several threads of this program talk to the server, each on its own connection.
    static const bool threadsReady = XInitThreads() != 0;
    (void)threadsReady;
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        error = std::string("无法连接到X显示服务器(") + (name ? name : "") + ")";
    }
    return display;
}

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
    trapMutex.lock();
    trappedDisplay = display_;
    trappedError = 0;
    previousHandler = XSetErrorHandler(TrapHandler);
}

int ErrorTrap::Finish() {
    if (!finished_) XSync(display_, False);
    finished_ = true;
    return trappedError;
}

int ErrorTrap::FinishAfterReply() {
    finished_ = true;
    return trappedError;
}

ErrorTrap::~ErrorTrap() {
    Finish();
    XSetErrorHandler(previousHandler);
    trappedDisplay = nullptr;
    trapMutex.unlock();
}

DisplayReader::~DisplayReader() {
    Stop();
}

bool DisplayReader::Start(Display* display, std::function<void()> onReadable) {
    wakeFd_ = eventfd(0, EFD_CLOEXEC);
    if (wakeFd_ < 0) return false;
    stopping_ = false;
    thread_ =
        std::thread([this, display, callback = std::move(onReadable)] { Run(display, callback); });
    return true;
}

void DisplayReader::Stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wakeFd_, &one, sizeof one);
    thread_.join();
    close(wakeFd_);
    wakeFd_ = -1;
}

void DisplayReader::Run(Display* display, const std::function<void()>& onReadable) {
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    while (!stopping_) {
        // Replies may already sit in Xlib's buffer, where poll() cannot see them.
        onReadable();
        if (stopping_) break;
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents & (POLLERR | POLLHUP)) break;
    }
}

}  // namespace tillora::x11
