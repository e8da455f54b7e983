#pragma once

#include <map>
#include <string>
#include <vector>

namespace tillora::test {

struct CliRun {
    int exitCode = -1;
    std::string out;  // stdout
    std::string err;  // stderr
};

// Runs build/bin/tillora-cli with --app-dir and the given words.
CliRun RunCli(const std::string& appDir, const std::vector<std::string>& words);

// tillora-cli running in the background, its stdout and stderr going to
// files in the program folder; killed (SIGKILL) and reaped by the destructor
// unless it ended.
class CliProcess {
public:
    CliProcess(const std::string& appDir, const std::vector<std::string>& words);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    std::string Err() const;
    // Waits until `ready` holds (checked every 5 ms) or the process ended;
    // true when `ready` held.
    template <typename Ready>
    bool WaitUntil(Ready ready, int timeoutMs = 30000) {
        for (int waited = 0; waited < timeoutMs; waited += 5) {
            if (ready()) return true;
            if (Ended()) return ready();
            Pause(5);
        }
        return false;
    }
    bool Ended();
    // SIGKILL; false when it had already ended.
    bool Kill();

private:
    static void Pause(int ms);
    int pid_ = -1;
    bool ended_ = false;
    std::string errPath_;
};

// The key=value lines of a run's stdout (the last value of a repeated key).
std::map<std::string, std::string> CliValues(const CliRun& run);

}  // namespace tillora::test
