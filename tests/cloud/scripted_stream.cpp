/*
 * Plays the server's half of a connection from memory and takes apart what the client sent.
 * ScriptedConnector gives each connect the next Script, and its ScriptedStream serves that
 * script's reads while appending sent bytes to it. The Script is shared with the test, so the
 * record outlives the stream and can be handed to SentReader.
 */
#include "tests/cloud/scripted_stream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tillora::test {

std::string Int32Bytes(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    // The highest byte goes first, so 34 becomes 00 00 00 22 in hex. Shifting the unsigned copy
    // keeps negative values well defined.
    return {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
            static_cast<char>(u)};
}

std::string TextBytes(const std::string& bytes) {
    return Int32Bytes(static_cast<std::int32_t>(bytes.size())) + bytes;
}

std::size_t ScriptedStream::Send(const char* data, std::size_t size) {
    if (!open_) return 0;
    script_->sent.append(data, size);
    return size;
}

std::size_t ScriptedStream::Receive(char* buffer, std::size_t size) {
    if (!open_) return 0;
    if (script_->reads.empty()) {
        // Distinguishes a peer that has hung up from one that is merely silent: both return 0, but
        // only the first closes the stream.
        if (script_->closeWhenDone) open_ = false;
        return 0;
    }
    std::string& chunk = script_->reads.front();
    // An empty chunk is used up by one read that returns 0 and leaves the stream open.
    if (chunk.empty()) {
        script_->reads.pop_front();
        return 0;
    }
    // A read never crosses a chunk boundary, so the client meets short reads: asking for 8 bytes
    // of a 4-byte chunk returns 4. When less is asked for, the rest stays for the next call.
    const std::size_t n = std::min(size, chunk.size());
    std::memcpy(buffer, chunk.data(), n);
    chunk.erase(0, n);
    if (chunk.empty()) script_->reads.pop_front();
    return n;
}

SocketConnector ScriptedConnector(std::deque<std::shared_ptr<Script>> scripts,
                                  std::shared_ptr<int> connects) {
    // The queue is held by shared pointer so that copies of the connector continue through the
    // same scripts instead of starting over.
    auto queue = std::make_shared<std::deque<std::shared_ptr<Script>>>(std::move(scripts));
    return [queue, connects](const std::string&, int,
                             std::string& error) -> std::unique_ptr<SocketStream> {
        // Counted before the queue is checked, so refused connects are included.
        if (connects) ++*connects;
        if (queue->empty()) {
            error = "refused";
            return nullptr;
        }
        auto script = queue->front();
        queue->pop_front();
        return std::make_unique<ScriptedStream>(script);
    };
}

std::int32_t SentReader::Int32() {
    // Throwing makes the test fail at once when the client sent less than expected, instead of
    // reading past the end.
    if (pos_ + 4 > bytes_.size()) throw std::runtime_error("sent stream ends early");
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes_[pos_++]);
    return static_cast<std::int32_t>(v);
}

std::string SentReader::Text() {
    const auto n = static_cast<std::size_t>(Int32());
    if (pos_ + n > bytes_.size()) throw std::runtime_error("sent text ends early");
    std::string out = bytes_.substr(pos_, n);
    pos_ += n;
    return out;
}

}  // namespace tillora::test
