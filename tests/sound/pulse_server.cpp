/*
 * Runs the pulseaudio daemon and the parec recorder as child processes, so that tests can play
 * sound without hardware and measure what arrived. The server's constructor forks the daemon,
 * polls its socket until a connection succeeds and only then sets PULSE_SERVER; every failure ends
 * up in error_. The recorder writes the monitor of the null sink to a raw file, and Stop ends it
 * and works out the level. Because a recorder needs the running sink, it is created after the
 * server and stopped before the server goes.
 */
#include "pulse_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace tillora::test {
namespace {

// Runs in the forked child before exec, which keeps descriptors 1 and 2; the extra descriptor can
// be closed once both point to the file.
void RedirectOutput(const std::string& file) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
}

// Tries a real connection, as a socket file alone does not show that somebody is listening. The
// zeroed address and the copy of at most size - 1 bytes keep the path terminated.
bool Accepts(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return up;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

PulseServer::PulseServer() {
    char pattern[] = "/tmp/tillora-pulse-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        error_ = "mkdtemp failed";
        return;
    }
    dir_ = pattern;
    const std::string socketPath = dir_ + "/native";
    const std::string log = dir_ + "/pulseaudio.log";
    const std::string nativeModule =
        "module-native-protocol-unix socket=" + socketPath + " auth-anonymous=1";
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // no stray daemon when a test aborts
        RedirectOutput(log);
        // Keeps the daemon's runtime and home files in the temporary folder, away from those of
        // the user running the tests.
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        setenv("HOME", dir_.c_str(), 1);
        execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
               "--use-pid-file=no", "--system=no", "--log-target=stderr",
               "--load=module-null-sink sink_name=tillora_null", ("--load=" + nativeModule).c_str(),
               nullptr);
        // Reached only when exec fails; _exit leaves the child without running the exit handlers
        // copied from the test process.
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is already reaped, so the destructor must not signal a process id that may
            // be in use again.
            pid_ = -1;
            break;
        }
        if (Accepts(socketPath)) {
            setenv("PULSE_SERVER", ("unix:" + socketPath).c_str(), 1);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Reached after a failed fork, an early exit or the deadline. In the last case pid_ stays set
    // and the destructor ends the daemon.
    error_ = "pulseaudio did not start: " + ReadFile(log);
}

PulseServer::~PulseServer() {
    unsetenv("PULSE_SERVER");
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

SinkRecorder::SinkRecorder(const std::string& rawFile) : file_(rawFile) {
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDOUT_FILENO);
        close(fd);
        execlp("parec", "parec", "--device=tillora_null.monitor", "--raw", "--format=s16le",
               "--rate=22050", "--channels=1", nullptr);
        _exit(127);
    }
    // parec connects asynchronously; give it time to start streaming.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

double SinkRecorder::Stop() {
    // Makes a repeated call, such as the destructor's after an explicit Stop, return 0 without
    // waiting.
    if (pid_ <= 0) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the sink's latency
    kill(pid_, SIGINT);
    int status = 0;
    // Waiting for parec to end makes sure the file is complete before it is read.
    waitpid(pid_, &status, 0);
    pid_ = -1;
    const std::string bytes = ReadFile(file_);
    // Two bytes make a sample and an odd last byte is dropped: 5 bytes give 2 samples. Samples 3
    // and 4 would give sqrt(25 / 2), about 3.54.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    if (samples.empty()) return 0;
    double sum = 0;
    for (const std::int16_t s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace tillora::test
