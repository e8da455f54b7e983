#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/xvfb_server.h"

namespace tillora::test {

// A private X desktop for one test: Xvfb on a free display, openbox, and a
// private session runtime folder (so each test's Tillora is alone in its
// session). Programs started here see it through $DISPLAY.
class DesktopSession {
public:
    DesktopSession() = default;
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Empty when ready, else why not (a missing tool: the test skips).
    // `screen` is Xvfb's WIDTHxHEIGHTxDEPTH.
    std::string Start(const std::string& screen = "1024x768x24");

    // Starts a program with its output in `logFile`; stopped at the end.
    pid_t Spawn(const std::vector<std::string>& args, const std::string& logFile = "/dev/null");
    // Runs a tool to its end; its standard output.
    static std::string Run(const std::vector<std::string>& args);
    // True when `pid` has ended; its exit code in `exitCode`.
    static bool Ended(pid_t pid, int* exitCode = nullptr);

    // The first visible window whose name matches `pattern` (a regular
    // expression), waiting up to `timeout`; empty when none appears.
    static std::string WaitWindow(const std::string& pattern,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(15));
    static bool WindowVisible(const std::string& pattern);
    static std::string ActiveWindowName();

    // Keys typed through XTest: `delayMs` between keys (a scanner is fast,
    // a hand slow).
    static void Type(const std::string& text, int delayMs);
    static void Key(const std::string& keyName);
    static void Activate(const std::string& window);
    // Clicks at (x, y) of the window's client area; `clicks` 2 is a double click.
    static void ClickAt(const std::string& window, int x, int y, int clicks = 1);

private:
    XvfbServer xvfb_;
    std::string runtimeDir_;
    std::vector<pid_t> started_;
};

// Polls `done` every 50 ms until true or `timeout`; its last answer.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(15));

}  // namespace tillora::test
