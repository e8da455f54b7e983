/*
 * Speaks a length-prefixed protocol over one stream that the client owns and the injected
 * connector creates. Open replaces that stream, and the send and read methods then share it, so
 * calls must follow the order of the data on the wire. They test Connected before touching the
 * stream, so one that closed itself shows up as a failure value. ReceiveFile takes its length
 * through ReadInt32 and the payload straight from the stream.
 */
#include "cloud/socket_client.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "util/file_path.h"

namespace tillora {

SocketConnector TcpConnector(int timeoutMs) {
    return [timeoutMs](const std::string& host, int port, std::string& error) {
        return ConnectTcp(host, port, timeoutMs, error);
    };
}

SocketClient::SocketClient(SocketConnector connector) : connector_(std::move(connector)) {}

SocketClient::~SocketClient() {
    Close();
}

bool SocketClient::Open(const std::string& host, int port, std::string& error) {
    // The old connection ends before the new attempt, so a failed Open leaves no stream at all.
    Close();
    stream_ = connector_(host, port, error);
    return stream_ != nullptr;
}

void SocketClient::Close() {
    if (stream_) stream_->Close();
    stream_.reset();
}

bool SocketClient::Connected() const {
    return stream_ && stream_->IsOpen();
}

std::size_t SocketClient::SendBytes(std::string_view bytes) {
    if (!Connected()) return 0;
    if (bytes.empty()) return 0;
    return stream_->Send(bytes.data(), bytes.size());
}

std::size_t SocketClient::SendInt32(std::int32_t value) {
    // Shifting the unsigned form puts the high byte first: 258 goes out as 0, 0, 1, 2.
    const auto u = static_cast<std::uint32_t>(value);
    const char bytes[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16),
                           static_cast<char>(u >> 8), static_cast<char>(u)};
    const std::size_t sent = SendBytes(std::string_view(bytes, 4));
    return sent == 4 ? 4 : 0;
}

bool SocketClient::ReadBytes(std::size_t count, std::string& out) {
    // After a failure `out` still has `count` bytes, with zeros behind the part that arrived.
    out.assign(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        if (!Connected()) return false;
        const std::size_t n = stream_->Receive(out.data() + got, count - got);
        if (n == 0) return false;  // closed or timed out
        got += n;
    }
    return true;
}

std::int32_t SocketClient::ReadInt32() {
    std::string bytes;
    if (!ReadBytes(4, bytes)) return -1;
    // Without the step through unsigned char, a byte such as 0xFF could be sign-extended and
    // overwrite the higher bytes.
    const auto b = [&](int i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    return static_cast<std::int32_t>(b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3));
}

std::int64_t SocketClient::ReceiveFile(const std::string& mode, const std::string& targetFile,
                                       const TransferProgress& progress) {
    const auto report = [&](std::int64_t total, std::int64_t done) {
        if (progress) progress(total, done);
    };
    const std::int64_t total = ReadInt32();
    if (total < 0 || total > kMaxFileBytes || mode != "NoZip") return -1;
    // The bytes go to disk as they come; the target appears only when whole.
    const std::string partFile = targetFile + ".part";
    std::ofstream part(FilePath(partFile), std::ios::binary | std::ios::trunc);
    if (!part) return -1;
    report(total, -1);

    std::vector<char> buffer(kReceiveChunkBytes);
    std::int64_t received = 0;
    std::int64_t lastReport = 0;
    int emptyReads = 0;
    // Empty reads add up over the whole transfer, as a successful read does not reset the count. A
    // failed disk write ends the loop too.
    while (received < total && emptyReads < kMaxEmptyReads && part) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::int64_t>(total - received, kReceiveChunkBytes));
        const std::size_t n = Connected() ? stream_->Receive(buffer.data(), wanted) : 0;
        if (n == 0) {
            ++emptyReads;
            continue;
        }
        part.write(buffer.data(), static_cast<std::streamsize>(n));
        received += static_cast<std::int64_t>(n);
        // With full chunks of 65536, the first report comes at 131072 bytes.
        if (received - lastReport >= kProgressStepBytes) {
            report(total, received);
            lastReport = received;
        }
    }
    // Closing flushes the last bytes, so fail() below also covers them, and it must precede the
    // rename.
    part.close();

    std::error_code ec;
    bool written = received == total && !part.fail();
    if (written) {
        std::filesystem::rename(FilePath(partFile), FilePath(targetFile), ec);
        written = !ec;
    }
    if (!written) std::filesystem::remove(FilePath(partFile), ec);
    // This final report is also sent after a failure; only the return value tells the outcome.
    report(total, total);
    return written ? total : -1;
}

}  // namespace tillora
