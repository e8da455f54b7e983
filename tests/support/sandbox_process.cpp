/*
 * Runs the tillora-sandbox program as a child process in a temporary folder and lets a test talk
 * to it. The constructor spawns it with its output sent to a log and waits for services.ini as the
 * sign that it is ready; a failure is kept in error_. Url finds the listeners' addresses in that
 * log, and ArmPayFault uses it to post to the sandbox. SetService edits the services.ini that the
 * sandbox wrote, so it needs a successful start.
 */
#include "sandbox_process.h"

#include <httplib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tillora::test {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(15);

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

// Replaces the first entry of that name within the section, or adds one. With "[a]" and "x=1",
// setting x to 2 gives "[a]", "x=2", while setting y to 2 gives "[a]", "y=2", "x=1". A section
// that is not there is appended at the end. Header and name have to match exactly, without spaces
// around them.
std::string SetIniEntry(const std::string& text, const std::string& section,
                        const std::string& name, const std::string& value) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::string header = "[" + section + "]";
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != header) ++i;
    if (i == lines.size()) {
        lines.push_back(header);
        lines.push_back(name + "=" + value);
    } else {
        std::size_t j = i + 1;
        // Stops at the next header, so an entry of the same name in a later section is left alone.
        for (; j < lines.size() && !lines[j].starts_with("["); ++j) {
            if (lines[j].starts_with(name + "=")) {
                lines[j] = name + "=" + value;
                break;
            }
        }
        // True only when the loop found no entry; after a replacement, j still points to the
        // replaced line.
        if (j == lines.size() || lines[j].starts_with("[")) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i + 1), name + "=" + value);
        }
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

std::string MakeTempDir() {
    // An array and not a literal, because mkdtemp writes the chosen name into it.
    char pattern[] = "/tmp/tillora-sandbox-XXXXXX";
    return mkdtemp(pattern);
}

SandboxProcess::SandboxProcess(const std::vector<std::string>& extraArgs,
                               const std::string& dataDir) {
    root_ = MakeTempDir();
    // The trailing slash lets file names be appended directly, as with services.ini below.
    appDir_ = root_ + "/app/";
    // A folder given by the caller is not placed under root_, so it can outlive this object and
    // serve a second sandbox.
    dataDir_ = dataDir.empty() ? root_ + "/data" : dataDir;
    logPath_ = root_ + "/sandbox.log";

    // Port 0 is the usual request for any free port, which lets sandboxes run side by side; Url
    // reads the real addresses from the log.
    std::vector<std::string> args = {std::string(TILLORA_BIN_DIR) + "/tillora-sandbox",
                                     "--data",
                                     dataDir_,
                                     "--write-services",
                                     appDir_,
                                     "--pay-https-port",
                                     "0",
                                     "--pay-http-port",
                                     "0",
                                     "--account-http-port",
                                     "0",
                                     "--account-https-port",
                                     "0",
                                     "--cloud-port",
                                     "0",
                                     "--cloud-http-port",
                                     "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Has to follow the opening of descriptor 1, or errors would go to the test's own output and
    // be absent from the log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        error_ = "cannot start " + args[0];
        return;
    }
    // services.ini appears only once every listener is bound.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!std::filesystem::exists(appDir_ + "services.ini")) {
        int status = 0;
        // Notices a sandbox that ended early, so the test gets its log at once and does not wait
        // out the deadline. The child is reaped here, so pid_ is cleared.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "tillora-sandbox ended at start:\n" + Log();
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // The process is still running here; pid_ is kept so that Stop can end it.
            error_ = "tillora-sandbox did not start listening:\n" + Log();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

SandboxProcess::~SandboxProcess() {
    // The process must be gone before its folder is removed, or it could still write there.
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void SandboxProcess::Stop() {
    // Covers a failed start and a repeated call, so a test may stop the sandbox itself before the
    // destructor does.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string SandboxProcess::Url(const std::string& listener) const {
    // The leading space makes the name match as a whole: "http" does not match a line about
    // "pay-http". The rest of the first matching line is returned, or an empty string if there is
    // none.
    const std::string marker = " " + listener + " listening on ";
    std::istringstream log(Log());
    for (std::string line; std::getline(log, line);) {
        const auto at = line.find(marker);
        if (at != std::string::npos) return line.substr(at + marker.size());
    }
    return {};
}

std::string SandboxProcess::Log() const {
    return ReadFile(logPath_);
}

std::string SandboxProcess::ArmPayFault(
    const std::vector<std::pair<std::string, std::string>>& form) const {
    httplib::Client client(Url("pay-http"));
    httplib::Params params;
    for (const auto& [name, value] : form) params.emplace(name, value);
    const httplib::Result result = client.Post("/test/fault", params);
    // Only a missing answer becomes this text; with an HTTP error status the body is still
    // returned, so callers have to look at what it says.
    if (!result) return "no answer: " + httplib::to_string(result.error());
    return result->body;
}

void SandboxProcess::SetService(const std::string& section, const std::string& name,
                                const std::string& value) const {
    const std::string path = appDir_ + "services.ini";
    // The whole file is read before WriteFile truncates it, and the other entries are written back
    // with it.
    WriteFile(path, SetIniEntry(ReadFile(path), section, name, value));
}

}  // namespace tillora::test
