#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "sandbox/cloud_config.h"
#include "sandbox/cloud_session.h"
#include "sandbox/http_listener.h"
#include "sandbox/sandbox_data.h"
#include "sandbox/sandbox_service.h"

namespace tillora::sandbox {

// The cloud server stand-in: the TCP protocol on port "cloud" and, for
// updates offered over HTTP, the package on the plain HTTP port "cloud-http".
// Options (--cloud-NAME VALUE): offer none|socket|http (default none: every
// query is answered 5), package FILE (a ZIP; the sandbox signs it with its own
// key), http-rate BYTES_PER_SECOND (throttles the HTTP download).
class CloudService : public SandboxService {
public:
    explicit CloudService(SandboxData& data);
    ~CloudService() override;

    std::string Start() override;
    void AddServicesEntries(ServicesIni& ini) const override;
    void Stop() override;

private:
    std::string LoadOffer();
    void AcceptLoop();

    SandboxData& data_;
    CloudSandboxConfig config_;
    CloudOffer offer_;
    long httpRate_ = 0;
    HttpListener http_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    std::mutex sessionsMutex_;
    std::condition_variable sessionEnded_;
    std::set<int> sessionFds_;  // one detached thread serves each
};

}  // namespace tillora::sandbox
