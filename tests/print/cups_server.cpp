/*
 * Runs a real cupsd as a child process inside a temporary folder and collects what it prints. The
 * constructor works in a fixed order: make the folder, write the configuration, export
 * CUPS_SERVER, fork and exec the daemon, then poll its socket until it answers. Printed jobs pass
 * through the daemon to the capture backend, whose files turn up in outputDir_, where
 * WaitForJobFile polls for them. A failed start is kept as text in error_, so callers check
 * Error() before printing. The destructor stops the daemon before deleting the folder.
 */
#include "cups_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tillora::test {
namespace fs = std::filesystem;
namespace {

// Serves both as the backend's file name and as the scheme of each DeviceURI. CUPS picks the
// program in ServerBin/backend by that scheme, so the two must stay equal.
const char* const kBackendName = "tillora-capture";
const char* const kCupsLibDir = "/usr/lib/cups";

// The temporary stream closes at the end of the statement, so the text is on disk before the
// daemon is forked.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// A stopping queue's device is a folder that does not exist: its backend
// fails and CUPS (error policy stop-printer) stops the printer.
std::string ExtraQueues(const std::vector<ExtraQueue>& extra) {
    std::string conf;
    for (const ExtraQueue& queue : extra) {
        // A rejecting queue gets a folder that exists, so its refusal comes from "Accepting No"
        // alone and not from a failing device.
        const bool rejecting = queue.kind == FailingQueue::Rejecting;
        conf += "<Printer " + queue.name + ">\nDeviceURI " + kBackendName + ":" +
                (rejecting ? "/tmp" : "/nonexistent-tillora-device") + "\nState Idle\nAccepting " +
                (rejecting ? "No" : "Yes") + "\nErrorPolicy stop-printer\nShared No\n</Printer>\n";
    }
    return conf;
}

}  // namespace

CupsServer::CupsServer(const std::string& queueName, const std::vector<ExtraQueue>& extra) {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a string
    // literal. On failure root_ stays empty and pid_ stays -1, which makes the destructor skip
    // both the kill and the removal.
    char pattern[] = "/tmp/tillora-cups-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        error_ = "mkdtemp failed";
        return;
    }
    root_ = pattern;
    socket_ = root_ + "/cups.sock";
    outputDir_ = root_ + "/out";
    WriteConfiguration(queueName, extra);
    // libcups takes a value starting with a slash as a domain socket path. The variable holds for
    // the whole process, so it must be set before the first CUPS call.
    setenv("CUPS_SERVER", socket_.c_str(), 1);

    const std::string log = root_ + "/cupsd.out";
    const std::string conf = root_ + "/etc/cupsd.conf";
    const std::string files = root_ + "/etc/cups-files.conf";
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // no stray daemon when a test aborts
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        // execlp returns only on failure, so the second name, looked up in PATH, is tried when the
        // fixed path cannot be run. "-f" keeps cupsd in the foreground; otherwise it would detach
        // and pid_ would no longer be the daemon.
        for (const char* cupsd : {"/usr/sbin/cupsd", "cupsd"}) {
            execlp(cupsd, cupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
        }
        // _exit skips the exit handlers and stdio buffers copied from the test process.
        _exit(127);
    }
    // The child sent stdout and stderr to this log, so the error text includes what cupsd said
    // before it failed.
    if (pid_ < 0 || !WaitUntilListening(15000)) {
        std::ifstream in(log);
        std::ostringstream text;
        text << in.rdbuf();
        error_ = "cupsd did not start: " + text.str();
    }
}

CupsServer::~CupsServer() {
    // The test for a positive pid matters: kill with -1 would signal every process the caller may
    // signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    unsetenv("CUPS_SERVER");
    // The error_code overload keeps remove_all from reporting file system errors by throwing out
    // of the destructor.
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
}

// ServerBin mirrors the system's programs (cups-exec runs every child) but
// holds only the capture backend, so nothing probes devices or the network.
void CupsServer::WriteConfiguration(const std::string& queueName,
                                    const std::vector<ExtraQueue>& extra) {
    const fs::path root(root_);
    // "bin/backend" also creates "bin", which must exist before the links below are placed in it.
    for (const char* dir : {"etc", "bin/backend", "spool/tmp", "cache", "state", "log", "out"}) {
        fs::create_directories(root / dir);
    }
    for (const char* dir : {"daemon", "filter", "notifier", "monitor", "cgi-bin"}) {
        fs::create_symlink(fs::path(kCupsLibDir) / dir, root / "bin" / dir);
    }
    // Mode 0700: cupsd runs such a backend as root, so it may write here.
    const fs::path backend = root / "bin/backend" / kBackendName;
    fs::copy_file(fs::path(TILLORA_TEST_DATA) / "print/tillora-capture-backend", backend);
    fs::permissions(backend, fs::perms::owner_all);

    WriteFile(root / "etc/cups-files.conf",
              "ServerRoot " + root_ + "/etc\nServerBin " + root_ + "/bin\nRequestRoot " + root_ +
                  "/spool\nTempDir " + root_ + "/spool/tmp\nCacheDir " + root_ +
                  "/cache\nStateDir " + root_ +
                  "/state\nDataDir /usr/share/cups\n"
                  "DocumentRoot /usr/share/cups/doc-root\nAccessLog " +
                  root_ + "/log/access_log\nErrorLog " + root_ + "/log/error_log\nPageLog " +
                  root_ + "/log/page_log\nUser lp\nGroup lp\nSystemGroup root\nFileDevice No\n");
    // Only root reaches the socket (the folder is 0700), so no authentication.
    WriteFile(root / "etc/cupsd.conf",
              "Listen " + socket_ +
                  "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                  "</Policy>\n");
    // The output folder travels inside the URI: for a root of /tmp/tillora-cups-ab12CD it is
    // tillora-capture:/tmp/tillora-cups-ab12CD/out.
    WriteFile(root / "etc/printers.conf",
              "<DefaultPrinter " + queueName + ">\nInfo Tillora test receipt printer\n" +
                  "DeviceURI " + kBackendName + ":" + outputDir_ +
                  "\nState Idle\nAccepting Yes\nShared No\n</DefaultPrinter>\n" +
                  ExtraQueues(extra));
}

bool CupsServer::WaitUntilListening(int timeoutMs) const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address and the "- 1" keep the path terminated. It has 34 characters: 24 for the
    // folder and 10 for "/cups.sock".
    std::strncpy(address.sun_path, socket_.c_str(), sizeof(address.sun_path) - 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // With WNOHANG waitpid gives 0 while the child runs and its pid once it has ended, so a
        // failed exec is noticed at the next poll and not after the full time-out.
        if (waitpid(pid_, &status, WNOHANG) == pid_) return false;
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (up) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void CupsServer::ClearJobFiles() const {
    std::error_code ignored;
    // If the folder cannot be opened, the error_code form yields an end iterator and the loop does
    // nothing.
    for (const auto& entry : fs::directory_iterator(outputDir_, ignored)) {
        fs::remove(entry.path(), ignored);
    }
}

// Polls every 100 ms and takes the first .pdf in directory order, which is unspecified, so clear
// older jobs before printing. A time-out of 0 returns empty without looking.
std::string CupsServer::WaitForJobFile(int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(outputDir_, ignored)) {
            if (entry.path().extension() == ".pdf") return entry.path().string();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// Reads until end of file and then reaps the shell with pclose. The exit status is dropped, so a
// command that fails without output looks the same as one that prints nothing.
std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

}  // namespace tillora::test
