/*
 * Implements the byte stream on POSIX sockets. ConnectTcp resolves the host, tries its addresses
 * in turn and hands the first connected descriptor to a PosixTcpStream, which owns it from then
 * on. A descriptor of -1 marks the stream as closed, and the stream enters that state by itself
 * when a transfer fails for good.
 */
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cloud/socket_stream.h"

namespace tillora {
namespace {

class PosixTcpStream final : public SocketStream {
public:
    explicit PosixTcpStream(int fd) : fd_(fd) {}
    ~PosixTcpStream() override { Close(); }
    PosixTcpStream(const PosixTcpStream&) = delete;
    PosixTcpStream& operator=(const PosixTcpStream&) = delete;

    std::size_t Send(const char* data, std::size_t size) override {
        std::size_t sent = 0;
        while (fd_ >= 0 && sent < size) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE could
            // end the process. One call may take only part of the data, hence the loop.
            const ssize_t n = ::send(fd_, data + sent, size - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                Close();  // timed out or reset: the connection is gone
                break;
            }
        }
        return sent;
    }

    // `size` must be above 0: recv returns 0 for an empty request, which reads here as the peer's
    // close.
    std::size_t Receive(char* buffer, std::size_t size) override {
        while (fd_ >= 0) {
            const ssize_t n = ::recv(fd_, buffer, size, 0);
            if (n > 0) return static_cast<std::size_t>(n);
            if (n < 0 && errno == EINTR) continue;
            // A time-out leaves the connection open; a close or a reset does not.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) Close();
            return 0;
        }
        return 0;
    }

    void Close() override {
        if (fd_ >= 0) {
            ::shutdown(fd_, SHUT_RDWR);
            ::close(fd_);
            // The reset makes a second Close, such as the destructor's, do nothing.
            fd_ = -1;
        }
    }

    bool IsOpen() const override { return fd_ >= 0; }

private:
    int fd_;
};

void SetOptions(int fd, int timeoutMs) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    timeval tv{};
    // 1500 ms becomes 1 s and 500000 microseconds.
    tv.tv_sec = timeoutMs / 1000;
    tv.tv_usec = (timeoutMs % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

}  // namespace

std::unique_ptr<SocketStream> ConnectTcp(const std::string& host, int port, int timeoutMs,
                                         std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (rc != 0) {
        error = gai_strerror(rc);
        return nullptr;
    }
    error = "no address";
    // IPv6 and IPv4 addresses may both be listed. If all fail, `error` keeps the text of the last
    // failed connect.
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        // Set before connect because on Linux the send time-out also limits the connection
        // attempt.
        SetOptions(fd, timeoutMs);
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            freeaddrinfo(found);
            error.clear();
            return std::make_unique<PosixTcpStream>(fd);
        }
        // errno is read before close, which may change it.
        error = std::strerror(errno);
        ::close(fd);
    }
    freeaddrinfo(found);
    return nullptr;
}

}  // namespace tillora
