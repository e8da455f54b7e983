/*
 * Listens on a loopback port the system picks and holds accepted connections open without reading
 * or writing, so a client waits until its own time-out. The constructor binds and starts one
 * accepting thread; the destructor stops and joins it before closing the sockets.
 */
#include "silent_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tillora::test {

SilentServer::SilentServer() {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listenFd_, 16);
    socklen_t length = sizeof address;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
        while (!stopping_) {
            pollfd ready{listenFd_, POLLIN, 0};
            // The 20 ms limit lets the loop notice stopping_ soon; a blocking accept() could hold
            // up the join.
            if (poll(&ready, 1, 20) <= 0) continue;
            const int client = accept(listenFd_, nullptr, nullptr);
            if (client < 0) continue;
            clients_.push_back(client);  // held open, never read or written
            ++accepted_;
        }
    });
}

SilentServer::~SilentServer() {
    stopping_ = true;
    // Once joined, the thread can no longer add to clients_.
    thread_.join();
    for (int client : clients_) close(client);
    close(listenFd_);
}

std::string SilentServer::Url(const std::string& scheme, const std::string& path) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace tillora::test
