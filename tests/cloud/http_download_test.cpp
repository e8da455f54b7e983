// The update's HTTP download against local servers that misbehave: it ends
// within its bounds and leaves nothing behind.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "cloud/update_job.h"
#include "silent_server.h"

namespace tillora {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The server's bodies are sized from this cap: the announced one is twice as large, and the
// stalling one half as large, so the cap cannot be what ends it.
constexpr std::int64_t kCapBytes = 1024 * 1024;

class NullView : public UpdateJobView {
public:
    void SetInfo(const std::string&) override {}
    void SetInfoAlert() override {}
    void SetProgressMax(std::int64_t) override {}
    void SetProgress(std::int64_t) override {}
    void SetPercentText(const std::string&) override {}
    void ShowFileInUse(const std::string&) override {}
};

// Serves a body that never ends, one announced beyond the cap, and one that
// stops halfway and keeps the connection open.
class MisbehavingServer {
public:
    MisbehavingServer() {
        const std::string chunk(64 * 1024, 'x');
        // The handlers run on server threads after the constructor has returned, so they hold
        // their own copy of the chunk.
        server_.Get("/endless", [this, chunk](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [this, chunk](std::size_t, httplib::DataSink& sink) {
                    // A chunked response announces no length, so the client can notice the excess
                    // only by counting what arrives.
                    return sink.write(chunk.data(), chunk.size()) && !stopping_;
                });
        });
        server_.Get("/announced", [chunk](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(2 * kCapBytes, "application/octet-stream",
                                     [chunk](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        });
        server_.Get("/stall", [this, chunk](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                kCapBytes / 2, "application/octet-stream",
                [this, chunk](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    // Four chunks of 64 KB reach the quarter mark of 256 KB. After that the
                    // handler sends nothing but stays in its loop, which keeps the connection open
                    // until the server shuts down.
                    if (offset < kCapBytes / 4) return sink.write(chunk.data(), chunk.size());
                    while (!stopping_) std::this_thread::sleep_for(20ms);
                    return false;
                });
        });
        // Binding before the thread starts makes the port known at once. The wait below then holds
        // the constructor until the server is running, so Url can be used as soon as the object
        // exists.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(5ms);
    }
    ~MisbehavingServer() {
        // The flag must be set first: a stalled handler leaves its loop only when it sees it, and
        // the join would otherwise wait for that handler without end.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    // Atomic because the destructor sets it while server threads read it.
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::thread thread_;
};

TEST(HttpUpdateDownload, EndsWithinItsBoundsAndLeavesNothingBehind) {
    const fs::path dir = fs::temp_directory_path() / "tillora_http_download";
    // Clears what an aborted run may have left, since the checks below need a directory that
    // starts out empty.
    fs::remove_all(dir);
    fs::create_directories(dir);
    MisbehavingServer server;
    test::SilentServer silent;
    UpdateJobSettings settings;
    settings.appDir = dir.string() + "/";
    settings.programFile = (dir / "tillora").string();
    settings.slowLineSeconds = 3600;  // only the bounds end these transfers
    // The first limit caps the size and the second is the stall time. With the line switch put off
    // for an hour, a failure here comes from one of these two.
    settings.httpLimits = {kCapBytes, 1000};

    for (const std::string& url : {server.Url("/endless"), server.Url("/announced"),
                                   server.Url("/stall"), silent.Url("http", "/DeRavudo.dat")}) {
        UpdateDownloadRequest request;
        request.cmdLine = "doDownZipFile\thttp\t" + settings.appDir + "DeRavudo.dat\t" + url;
        NullView view;
        EXPECT_EQ(UpdateJob(request, settings, view).Run(), kDownloadFailed) << url;
        // Neither a package nor a partial file may remain. Checking after each URL also means that
        // the next one starts from an empty directory.
        EXPECT_TRUE(fs::is_empty(dir)) << url;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tillora
