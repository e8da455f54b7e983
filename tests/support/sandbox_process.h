#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace tillora::test {

// Runs build/bin/tillora-sandbox for one test on free loopback ports, with a
// temporary data folder and a temporary program folder that holds the
// services.ini it wrote. Stops it and removes both folders at the end.
class SandboxProcess {
public:
    // `dataDir` empty: a temporary data folder; otherwise that folder (kept).
    explicit SandboxProcess(const std::vector<std::string>& extraArgs = {},
                            const std::string& dataDir = "");
    ~SandboxProcess();
    SandboxProcess(const SandboxProcess&) = delete;
    SandboxProcess& operator=(const SandboxProcess&) = delete;

    // Empty when the sandbox listens; otherwise why it does not.
    const std::string& error() const { return error_; }

    // Program folder (trailing "/") holding services.ini; data folder.
    const std::string& appDir() const { return appDir_; }
    const std::string& dataDir() const { return dataDir_; }
    std::string caFile() const { return dataDir_ + "/tls/ca.pem"; }

    // URL of a listener ("pay-https", "pay-http", "account-http", ...) as
    // its start-up line printed it; empty when unknown.
    std::string Url(const std::string& listener) const;

    // Everything the sandbox printed so far (one line per request).
    std::string Log() const;

    // Sets one entry of appDir()/services.ini (added when missing). In-process
    // tests then call ReloadCurrentServiceConfig().
    void SetService(const std::string& section, const std::string& name,
                    const std::string& value) const;

    // Arms a pay-server fault through the plain HTTP test path /test/fault,
    // e.g. {{"mode", "stall"}, {"ms", "3000"}, {"command", "BarCode"}} (see
    // sandbox/README.md). "OK" or the refusal.
    std::string ArmPayFault(const std::vector<std::pair<std::string, std::string>>& form) const;

    // Stops the sandbox now (also done by the destructor).
    void Stop();

private:
    std::string root_;
    std::string appDir_;
    std::string dataDir_;
    std::string logPath_;
    std::string error_;
    pid_t pid_ = -1;
};

// A new empty folder under /tmp; the caller removes it.
std::string MakeTempDir();

// Sets `name=value` in `section` of an INI text, adding what is missing.
std::string SetIniEntry(const std::string& text, const std::string& section,
                        const std::string& name, const std::string& value);

}  // namespace tillora::test
