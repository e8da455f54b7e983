/*
 * Implements the byte stream on Winsock. ConnectTcp starts the library, resolves the host and
 * tries its addresses in turn until one connects; the WinTcpStream it returns then owns the
 * socket. INVALID_SOCKET marks a closed stream, and the stream enters that state by itself when a
 * transfer fails for good.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <mutex>

#include "cloud/socket_stream.h"

namespace tillora {
namespace {

// Winsock must be started before any other socket call, getaddrinfo included. call_once lets
// threads that connect at the same moment wait for one shared start.
void StartWinsockOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data{};
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}

class WinTcpStream final : public SocketStream {
public:
    explicit WinTcpStream(SOCKET s) : s_(s) {}
    ~WinTcpStream() override { Close(); }
    WinTcpStream(const WinTcpStream&) = delete;
    WinTcpStream& operator=(const WinTcpStream&) = delete;

    std::size_t Send(const char* data, std::size_t size) override {
        std::size_t sent = 0;
        while (s_ != INVALID_SOCKET && sent < size) {
            // Winsock takes the length as an int, so a request is cut to at most 1 GiB and the
            // loop sends the rest.
            const int chunk = static_cast<int>(std::min<std::size_t>(size - sent, 1 << 30));
            const int n = ::send(s_, data + sent, chunk, 0);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else {
                // After a failed send the peer may hold part of a message, so the stream cannot go
                // on; the caller sees a count below `size`.
                Close();
                break;
            }
        }
        return sent;
    }

    std::size_t Receive(char* buffer, std::size_t size) override {
        if (s_ == INVALID_SOCKET) return 0;
        const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 30));
        const int n = ::recv(s_, buffer, chunk, 0);
        if (n > 0) return static_cast<std::size_t>(n);
        // Only a time-out keeps the socket open, so the caller may try again. A result of 0 means
        // the peer closed, and `size` must therefore be above 0.
        if (n == 0 || WSAGetLastError() != WSAETIMEDOUT) Close();
        return 0;
    }

    void Close() override {
        if (s_ != INVALID_SOCKET) {
            ::shutdown(s_, SD_BOTH);
            ::closesocket(s_);
            // The reset makes a second Close, such as the destructor's, do nothing.
            s_ = INVALID_SOCKET;
        }
    }

    bool IsOpen() const override { return s_ != INVALID_SOCKET; }

private:
    SOCKET s_;
};

void SetOptions(SOCKET s, int timeoutMs) {
    const BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
    // Windows takes these time-outs as a DWORD in milliseconds, not as a timeval.
    const DWORD ms = static_cast<DWORD>(timeoutMs);
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
}

}  // namespace

std::unique_ptr<SocketStream> ConnectTcp(const std::string& host, int port, int timeoutMs,
                                         std::string& error) {
    StartWinsockOnce();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) {
        error = "host not found";
        return nullptr;
    }
    error = "no address";
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const SOCKET s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s == INVALID_SOCKET) continue;
        SetOptions(s, timeoutMs);
        if (::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0) {
            freeaddrinfo(found);
            error.clear();
            return std::make_unique<WinTcpStream>(s);
        }
        // The error code is read before closesocket, which may replace it. A later address
        // overwrites the text, so the last failure is the one reported.
        error = "connect failed (" + std::to_string(WSAGetLastError()) + ")";
        ::closesocket(s);
    }
    freeaddrinfo(found);
    return nullptr;
}

}  // namespace tillora
