#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "cloud/socket_stream.h"

namespace tillora::test {

// What a scripted server sends and what the client sent to it.
struct Script {
    std::deque<std::string> reads;  // one chunk per Receive; "" = a read returning nothing
    std::string sent;
    bool closeWhenDone = true;  // after the last chunk the peer closes
};

// Server bytes in big-endian framing.
std::string Int32Bytes(std::int32_t value);
std::string TextBytes(const std::string& bytes);

// A SocketStream that replays the script's chunks and records what is sent.
class ScriptedStream final : public SocketStream {
public:
    explicit ScriptedStream(std::shared_ptr<Script> script) : script_(std::move(script)) {}
    std::size_t Send(const char* data, std::size_t size) override;
    std::size_t Receive(char* buffer, std::size_t size) override;
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }

private:
    std::shared_ptr<Script> script_;
    bool open_ = true;
};

// A connector that hands out one scripted stream per connect, in order;
// connects beyond the scripts fail.
SocketConnector ScriptedConnector(std::deque<std::shared_ptr<Script>> scripts,
                                  std::shared_ptr<int> connects = nullptr);

// Reads of a sent byte stream, for checking what the client wrote.
class SentReader {
public:
    explicit SentReader(std::string bytes) : bytes_(std::move(bytes)) {}
    std::int32_t Int32();
    std::string Text();
    bool AtEnd() const { return pos_ == bytes_.size(); }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

}  // namespace tillora::test
