#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cloud/socket_stream.h"

namespace tillora {

// Progress of a transfer: total size and bytes so far (-1 before the first byte).
using TransferProgress = std::function<void(std::int64_t total, std::int64_t done)>;

// TCP client with the cloud framing: big-endian 32-bit integers, raw byte
// blocks and the receiving of a whole file.
class SocketClient {
public:
    // Largest file ReceiveFile accepts; a bigger length prefix is refused
    // rather than allocated.
    static constexpr std::int64_t kMaxFileBytes = 512LL * 1024 * 1024;
    // Reads that return nothing before a file transfer is given up.
    static constexpr int kMaxEmptyReads = 6;
    static constexpr std::int64_t kProgressStepBytes = 128 * 1024;
    static constexpr std::int64_t kReceiveChunkBytes = 64 * 1024;

    explicit SocketClient(SocketConnector connector = TcpConnector());
    virtual ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    bool Open(const std::string& host, int port, std::string& error);
    void Close();
    bool Connected() const;

    // Bytes sent: 4, or 0 when the connection is gone.
    std::size_t SendInt32(std::int32_t value);
    // The value, or -1 when 4 bytes cannot be read.
    std::int32_t ReadInt32();

    std::size_t SendBytes(std::string_view bytes);
    // Exactly `count` bytes; false when the connection ends first.
    bool ReadBytes(std::size_t count, std::string& out);

    // Receives a length-prefixed file in mode "NoZip" (the only one), writing
    // it as it arrives beside `targetFile`, which it replaces once every
    // byte is there. Bytes written, or -1 with nothing left behind.
    std::int64_t ReceiveFile(const std::string& mode, const std::string& targetFile,
                             const TransferProgress& progress);

private:
    SocketConnector connector_;
    std::unique_ptr<SocketStream> stream_;
};

}  // namespace tillora
