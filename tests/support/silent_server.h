#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace tillora::test {

// A TCP server on a free loopback port that accepts connections and never
// answers: the peer a read time-out is made for.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return port_; }
    std::string Url(const std::string& scheme, const std::string& path) const;
    int accepted() const { return accepted_; }  // connections taken so far

private:
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<int> accepted_{0};
    std::atomic<bool> stopping_{false};
    std::vector<int> clients_;
    std::thread thread_;
};

}  // namespace tillora::test
