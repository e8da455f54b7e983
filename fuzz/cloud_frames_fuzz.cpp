// The cloud server's side of a connection: the opening, the login reply with
// its challenge, the update query's answers and a file sent over the socket.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "cloud/cloud_connection.h"
#include "fuzz_support.h"

using namespace tillora;

namespace {

// Plays the fuzz bytes as everything the server says; swallows what is sent.
class ScriptedStream final : public SocketStream {
public:
    explicit ScriptedStream(std::string_view bytes) : bytes_(bytes) {}
    std::size_t Send(const char*, std::size_t size) override { return open_ ? size : 0; }
    std::size_t Receive(char* buffer, std::size_t size) override {
        const std::size_t count = std::min(size, bytes_.size() - at_);
        std::memcpy(buffer, bytes_.data() + at_, count);
        at_ += count;
        return count;
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    bool open_ = true;
};

// Accepts the download request without running it: the socket transfer is
// what is read here, through the request's own procedure.
class ReceivingDownloader final : public UpdateDownloader {
public:
    std::string Run(const UpdateDownloadRequest& request) override {
        if (request.downloadProc) {
            request.downloadProc("NoZip", fuzz::FuzzAppDir() + "download.dat",
                                 [](std::int64_t, std::int64_t) {});
        }
        return "refused by the fuzzer";
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::BytesOf(data, size);
    CloudServiceConfig config = DefaultServiceConfig().cloud;
    ReceivingDownloader downloader;
    bool connected = false;
    const SocketConnector connector = [&](const std::string&, int, std::string&) {
        // One connection only: a reconnection finds the server gone.
        std::unique_ptr<SocketStream> stream;
        if (!connected) stream = std::make_unique<ScriptedStream>(bytes);
        connected = true;
        return stream;
    };
    UpdateTarget target{fuzz::FuzzAppDir(), "tillora"};
    CloudConnection client(config, target, downloader, connector, [] { return 3; });
    if (client.ConnectAndLogin("127.0.0.1", 8033) == "OK") {
        client.CheckUpdate(true, 123456, 0x336699, "V20191121", "SK");
    }
    return 0;
}
