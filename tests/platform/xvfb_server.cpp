/*
 * Starts and stops an Xvfb process for the tests. Start looks for the program, spawns it with one
 * end of a pipe, and reads the display number from the other end before it sets $DISPLAY. Stop
 * ends and reaps the process, and Start also calls it when no number arrives.
 */
#include "xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace tillora::test {
namespace {

constexpr int kStartWaitMs = 10000;

// Tries each directory in PATH, so a missing program gets its own message before anything is
// spawned.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string XvfbServer::Start(const std::string& screen) {
    if (!OnPath("Xvfb")) return "Xvfb is not installed";
    int ready[2];
    if (pipe(ready) != 0) return "no pipe";
    // Xvfb picks a free display number itself and writes it to the pipe once
    // it accepts connections.
    const std::string fd = std::to_string(ready[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd,          "-screen",
                                     "0",    screen,       "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, read sees end of file if Xvfb dies early, instead of
    // waiting for the timeout.
    close(ready[1]);
    if (spawned != 0) {
        close(ready[0]);
        pid_ = -1;
        return "Xvfb did not start";
    }
    std::string number;
    pollfd wait = {ready[0], POLLIN, 0};
    char c = 0;
    // The timeout applies to each byte, not to the whole number.
    while (poll(&wait, 1, kStartWaitMs) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(ready[0]);
    if (number.empty()) {
        Stop();
        return "Xvfb did not report a display";
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    return {};
}

void XvfbServer::Stop() {
    // Makes a second call harmless, such as the destructor's after a failed Start.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace tillora::test
