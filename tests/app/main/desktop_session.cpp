/*
 * Runs a test's programs on a private X display and steers them through command-line tools. Start
 * must come first: it brings up Xvfb, sets the environment variables that later children inherit,
 * then waits for openbox. Long-running programs go through Spawn, which records their pids for the
 * destructor. Window queries and input go through Run, which waits for a tool and hands back its
 * text, so a tool that fails looks like one that printed nothing.
 */
#include "desktop_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "sandbox_process.h"

extern char** environ;

namespace tillora::test {
namespace {

bool OnPath(const std::string& program) {
    return !DesktopSession::Run({"sh", "-c", "command -v " + program}).empty();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The trailing line break is stripped so that a pattern ending in $ can match.
std::string WindowName(const std::string& window) {
    std::string name = DesktopSession::Run({"xdotool", "getwindowname", window});
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
}

// The search for "." lists visible windows with a non-empty name, and std::regex does the real
// matching, so patterns follow its ECMAScript syntax.
std::string FirstVisibleWindow(const std::string& pattern) {
    const std::regex wanted(pattern);
    for (const std::string& window :
         Lines(DesktopSession::Run({"xdotool", "search", "--onlyvisible", "--name", "."}))) {
        if (std::regex_search(WindowName(window), wanted)) return window;
    }
    return {};
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // One last check after the deadline catches a condition that came true during the final
        // sleep. A zero timeout still calls done at least once.
        if (std::chrono::steady_clock::now() > end) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

DesktopSession::~DesktopSession() {
    // Newest first, so programs leave before openbox, and openbox before the X server they draw
    // on. waitpid blocks until each has exited.
    for (auto it = started_.rbegin(); it != started_.rend(); ++it) {
        kill(*it, SIGTERM);
        waitpid(*it, nullptr, 0);
    }
    xvfb_.Stop();
    if (!runtimeDir_.empty()) std::filesystem::remove_all(runtimeDir_);
}

std::string DesktopSession::Start(const std::string& screen) {
    for (const char* tool : {"openbox", "xdotool", "xprop"}) {
        if (!OnPath(tool)) return std::string(tool) + " is not installed";
    }
    if (std::string failed = xvfb_.Start(screen); !failed.empty()) return failed;
    // The programs started here draw on this desktop, not offscreen.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    runtimeDir_ = MakeTempDir();
    setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
    Spawn({"openbox"});
    // A window manager sets this root property once it has taken charge; until then xprop's answer
    // holds no "window id".
    const bool managed = WaitUntil([] {
        return Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
               std::string::npos;
    });
    return managed ? std::string() : "openbox did not start";
}

pid_t DesktopSession::Spawn(const std::vector<std::string>& args, const std::string& logFile) {
    // argv needs writable strings, so it points into this copy, which must stay unchanged until
    // the spawn. `args` needs at least the program name.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& arg : copy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    // Must follow the open of descriptor 1, so that errors land in the same log file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed start is not recorded; kill with pid -1 would signal every process it may reach.
    if (spawned != 0) return -1;
    started_.push_back(pid);
    return pid;
}

std::string DesktopSession::Run(const std::vector<std::string>& args) {
    std::string command;
    for (const std::string& arg : args) {
        std::string quoted = "'";
        // Each argument is single-quoted so the shell leaves it alone; it's becomes 'it'\''s'.
        for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += quoted + "' ";
    }
    command += "2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) {
            out.append(buffer.data(), n);
        }
        pclose(pipe);
    }
    return out;
}

// Never blocks: WNOHANG gives 0 while the program runs. The call that returns true also reaps the
// process, so take the exit code there. Death by a signal gives -1.
bool DesktopSession::Ended(pid_t pid, int* exitCode) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) return false;
    if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

std::string DesktopSession::WaitWindow(const std::string& pattern,
                                       std::chrono::milliseconds timeout) {
    std::string found;
    WaitUntil([&] { return !(found = FirstVisibleWindow(pattern)).empty(); }, timeout);
    return found;
}

bool DesktopSession::WindowVisible(const std::string& pattern) {
    return !FirstVisibleWindow(pattern).empty();
}

std::string DesktopSession::ActiveWindowName() {
    const std::string active = Run({"xdotool", "getactivewindow"});
    return active.empty() ? std::string() : WindowName(Lines(active).front());
}

void DesktopSession::Type(const std::string& text, int delayMs) {
    Run({"xdotool", "type", "--delay", std::to_string(delayMs), text});
}

void DesktopSession::Key(const std::string& keyName) {
    Run({"xdotool", "key", keyName});
}

// --sync waits for the window to become active, so that a following Type or Key, which name no
// window, reaches it.
void DesktopSession::Activate(const std::string& window) {
    Run({"xdotool", "windowactivate", "--sync", window});
}

void DesktopSession::ClickAt(const std::string& window, int x, int y, int clicks) {
    Run({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click",
         "--repeat", std::to_string(clicks), "--delay", "80", "1"});
}

}  // namespace tillora::test
