/*
 * Starts tillora-cli as a child process and collects what it prints through files in the program
 * folder. StartCli does the fork for both uses: RunCli waits for the end and returns exit code and
 * output, while CliProcess keeps the pid so that a test can watch stderr and kill the run midway.
 * ended_ records that the child was reaped, after which its pid must not be used again.
 */
#include "cli_runner.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tillora::test {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::map<std::string, std::string> CliValues(const CliRun& run) {
    std::map<std::string, std::string> values;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) {
        const auto eq = line.find('=');
        // Splits at the first equals sign, so a value may contain more of them.
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

namespace {

pid_t StartCli(const std::string& appDir, const std::vector<std::string>& words,
               const std::string& outPath, const std::string& errPath) {
    std::vector<std::string> argv = {std::string(TILLORA_BIN_DIR) + "/tillora-cli", "--app-dir",
                                     appDir};
    argv.insert(argv.end(), words.begin(), words.end());

    const pid_t pid = fork();
    if (pid == 0) {
        // Runs in the child only. _exit skips the parent's exit handlers and buffered output,
        // which fork copied.
        if (!std::freopen(outPath.c_str(), "w", stdout) ||
            !std::freopen(errPath.c_str(), "w", stderr)) {
            _exit(127);
        }
        std::vector<char*> args;
        // These pointers refer into argv's strings, which must stay unchanged until execv.
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

}  // namespace

CliProcess::CliProcess(const std::string& appDir, const std::vector<std::string>& words)
    : errPath_(appDir + "/cli-bg.err") {
    pid_ = StartCli(appDir, words, appDir + "/cli-bg.out", errPath_);
}

CliProcess::~CliProcess() {
    Kill();
}

std::string CliProcess::Err() const {
    return Slurp(errPath_);
}

bool CliProcess::Ended() {
    int status = 0;
    if (!ended_ && waitpid(pid_, &status, WNOHANG) == pid_) ended_ = true;
    return ended_;
}

bool CliProcess::Kill() {
    if (Ended()) return false;
    kill(pid_, SIGKILL);
    // Waits without WNOHANG, so the child is gone before callers look at its files.
    waitpid(pid_, nullptr, 0);
    ended_ = true;
    return true;
}

void CliProcess::Pause(int ms) {
    usleep(static_cast<useconds_t>(ms) * 1000);
}

CliRun RunCli(const std::string& appDir, const std::vector<std::string>& words) {
    // Files of their own, so that runs from several threads never mix.
    static std::atomic<int> runs{0};
    const std::string name = appDir + "/cli-" + std::to_string(++runs);
    const std::string outPath = name + ".out";
    const std::string errPath = name + ".err";
    const pid_t pid = StartCli(appDir, words, outPath, errPath);
    int status = 0;
    waitpid(pid, &status, 0);
    // A run ended by a signal has no exit code and reports -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(outPath), Slurp(errPath)};
}

}  // namespace tillora::test
