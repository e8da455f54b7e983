#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace tillora::test {

// A queue beside the main one, for tests of failing printers.
enum class FailingQueue {
    Rejecting,  // accepts no jobs
    Stopping,   // its device fails: CUPS stops the printer and keeps the job
};
struct ExtraQueue {
    std::string name;
    FailingQueue kind;
};

// A private CUPS daemon for one test: its own configuration, spool and log in
// a temporary folder, listening only on a socket there, with one raw queue
// whose backend saves every job's document unchanged in OutputDir(). Sets
// CUPS_SERVER so that this process's printing goes to it. Needs root (cupsd
// runs backends and drops privileges only as root).
class CupsServer {
public:
    explicit CupsServer(const std::string& queueName, const std::vector<ExtraQueue>& extra = {});
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // Empty when the daemon answers, else why it does not.
    const std::string& Error() const { return error_; }
    const std::string& OutputDir() const { return outputDir_; }

    // Removes the jobs saved so far.
    void ClearJobFiles() const;
    // The first saved job's file, waiting up to `timeoutMs`; empty on time-out.
    std::string WaitForJobFile(int timeoutMs) const;

private:
    void WriteConfiguration(const std::string& queueName, const std::vector<ExtraQueue>& extra);
    bool WaitUntilListening(int timeoutMs) const;

    std::string root_;
    std::string socket_;
    std::string outputDir_;
    std::string error_;
    pid_t pid_ = -1;
};

// Output of a shell command (stdout), for the PDF tools.
std::string CommandOutput(const std::string& command);

}  // namespace tillora::test
