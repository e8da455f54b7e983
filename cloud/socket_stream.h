#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace tillora {

// One connected byte stream. Reads and writes block; the TCP implementation
// gives up on a read or write after its time-out.
class SocketStream {
public:
    virtual ~SocketStream() = default;
    // Bytes sent, 0 when nothing could be sent (connection gone or timed out).
    virtual std::size_t Send(const char* data, std::size_t size) = 0;
    // Bytes read, 0 when nothing arrived (connection closed, failed or timed out).
    virtual std::size_t Receive(char* buffer, std::size_t size) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

// Opens a stream to host:port; on failure returns null and sets `error`.
using SocketConnector = std::function<std::unique_ptr<SocketStream>(const std::string& host,
                                                                    int port, std::string& error)>;

// TCP client connection (host name or dotted address) with Nagle's algorithm
// off, keep-alive on, and the given send and receive time-outs. Per platform.
std::unique_ptr<SocketStream> ConnectTcp(const std::string& host, int port, int timeoutMs,
                                         std::string& error);

// The cloud connection's properties: 50 s send and receive time-outs.
inline constexpr int kCloudSocketTimeoutMs = 50000;
SocketConnector TcpConnector(int timeoutMs = kCloudSocketTimeoutMs);

}  // namespace tillora
