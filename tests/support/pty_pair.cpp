/*
 * Gives tests a virtual serial line by running socat with two linked pseudo-terminals, and reads,
 * writes and inspects its ends. Start returns only when both links lead to a terminal, so a PtyEnd
 * is opened after it. PtyEnd works on a non-blocking descriptor and uses poll wherever it has to
 * wait.
 */
#include "pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace tillora::test {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(10);

std::string PtyAddress(const std::string& link) {
    return "pty,raw,echo=0,link=" + link;
}

}  // namespace

PtyPair::PtyPair(std::string first, std::string second)
    : first_(std::move(first)), second_(std::move(second)) {}

PtyPair::~PtyPair() {
    Stop();
}

std::string PtyPair::Start() {
    // Ends an earlier cable and removes its links, or the loop below would take the old links for
    // new ones.
    Stop();
    std::vector<std::string> args = {"socat", PtyAddress(first_), PtyAddress(second_)};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until the
    // spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "socat", nullptr, nullptr, argv.data(), environ) != 0) {
        // A failed spawn leaves the process id unspecified, and Stop must not signal it.
        pid_ = -1;
        return "socat is not installed";
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    // exists follows a link, so one whose terminal is not there does not count.
    while (!std::filesystem::exists(first_) || !std::filesystem::exists(second_)) {
        // socat may still be running at this point; pid_ stays set, so Stop ends it.
        if (std::chrono::steady_clock::now() > deadline) return "socat made no pty pair";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

void PtyPair::Stop() {
    if (pid_ < 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    std::error_code ignored;
    std::filesystem::remove(first_, ignored);
    std::filesystem::remove(second_, ignored);
}

PtyEnd::PtyEnd(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {
    if (fd_ < 0) return;
    termios line{};
    tcgetattr(fd_, &line);
    // Without raw mode the terminal would translate line ends and hold input back until a whole
    // line has come.
    cfmakeraw(&line);
    tcsetattr(fd_, TCSANOW, &line);
}

PtyEnd::~PtyEnd() {
    if (fd_ >= 0) close(fd_);
}

void PtyEnd::Write(std::string_view bytes) const {
    while (!bytes.empty()) {
        // A write may take only a part: if 4 of 10 bytes go through, the next pass sends the other
        // 6.
        const ssize_t written = write(fd_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        // A full line or an interrupting signal is worth another try; any other error, such as a
        // closed descriptor, gives up silently.
        if (written < 0 && errno != EAGAIN && errno != EINTR) return;
        pollfd writable{fd_, POLLOUT, 0};
        poll(&writable, 1, 100);
    }
}

std::string PtyEnd::ReadAvailable() const {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
    return bytes;
}

// May return more than count, because each pass takes all that has arrived, or fewer bytes once
// the time is up.
std::string PtyEnd::Read(std::size_t count, std::chrono::milliseconds timeout) const {
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd readable{fd_, POLLIN, 0};
        poll(&readable, 1, 20);
        bytes += ReadAvailable();
    }
    return bytes;
}

int LineSpeed(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    termios line{};
    const bool read = tcgetattr(fd, &line) == 0;
    close(fd);
    if (!read) return -1;
    // Speeds are stored as codes that need not equal the baud number, hence the table; a speed
    // outside it gives 0.
    const std::pair<speed_t, int> speeds[] = {{B1200, 1200},   {B2400, 2400},    {B4800, 4800},
                                              {B9600, 9600},   {B19200, 19200},  {B38400, 38400},
                                              {B57600, 57600}, {B115200, 115200}};
    for (const auto& [code, baud] : speeds) {
        if (cfgetospeed(&line) == code) return baud;
    }
    return 0;
}

}  // namespace tillora::test
