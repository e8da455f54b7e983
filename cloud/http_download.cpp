/*
 * Fetches one URL into a file with libcurl and blocks until the transfer ends. HttpDownload keeps
 * a Transfer on its stack and hands it to both curl callbacks: WriteBody stores the data and
 * enforces the size bound, while Progress reports to the caller's events and lets them stop the
 * transfer. The result is then decided from curl's code, the state of the file and the stopped
 * flag.
 */
#include "cloud/http_download.h"

#include <curl/curl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "util/file_path.h"

namespace tillora {
namespace {

struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

struct Transfer {
    std::ofstream& file;
    HttpDownloadEvents& events;
    std::int64_t maxBytes;
    std::int64_t written = 0;
    bool begun = false;
    bool stopped = false;
};

// Returning a count other than the one received makes curl abort the transfer. With maxBytes 1000
// and 900 bytes written, a block of 200 is refused whole and nothing of it reaches the file.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const auto bytes = static_cast<std::int64_t>(size * count);
    // A body without a length (or a false one) must not fill the disk.
    if (t->written + bytes > t->maxBytes) return 0;
    t->written += bytes;
    t->file.write(data, static_cast<std::streamsize>(bytes));
    return t->file ? size * count : 0;
}

int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // OnBegin waits for curl's first progress call, so a transfer that fails before it reports
    // OnEnd without OnBegin.
    if (!t->begun) {
        t->begun = true;
        t->events.OnBegin();
    }
    if (!t->events.OnWork(now, total)) {
        t->stopped = true;
        return 1;  // closes the connection
    }
    return 0;
}

void InitCurlOnce() {
    static std::once_flag once;
    // curl's global set-up has to be done before a handle is used; simultaneous first downloads
    // wait here for the one that does it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::int64_t HttpDownload(const std::string& targetFile, const std::string& url,
                          HttpDownloadEvents& events, const HttpDownloadLimits& limits) {
    InitCurlOnce();
    std::ofstream file(FilePath(targetFile), std::ios::binary | std::ios::trunc);
    if (!file) return -1;
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) return -1;

    Transfer transfer{file, events, limits.maxBytes};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    // Windows has no CA bundle for curl: there the system's store is used
    // (the option means nothing elsewhere).
    curl_easy_setopt(c, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
    // Without this, the body of an error page would be saved as if it were the wanted file.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.stallTimeoutMs));
    // Less than the minimum rate over the whole stall time-out is a stalled
    // server, however steadily it drips.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT,
                     static_cast<long>(std::max<std::int64_t>(1, limits.minBytesPerSecond)));
    if (limits.totalTimeoutMs > 0) {
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeoutMs));
    }
    // curl takes whole seconds here, so the time is rounded up: 1500 ms gives 2. The lower bound
    // of 1 matters because 0 would switch the stall check off.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME,
                     std::max(1L, static_cast<long>((limits.stallTimeoutMs + 999) / 1000)));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = curl_easy_perform(c);
    events.OnEnd();
    // Closing writes out the buffered rest, so a full disk may show only now; the state is
    // therefore tested after the close.
    file.close();
    const bool flushed = !file.fail();

    // A stop by the events also makes curl return an error, but it counts as an ordinary end and
    // yields the partial file's size.
    if ((code != CURLE_OK || !flushed) && !transfer.stopped) return -1;
    std::error_code ec;
    const auto size = std::filesystem::file_size(FilePath(targetFile), ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

}  // namespace tillora
