#pragma once

#include <cstdint>
#include <string>

namespace tillora {

// What an HTTP download reports while it runs.
class HttpDownloadEvents {
public:
    virtual ~HttpDownloadEvents() = default;
    virtual void OnBegin() = 0;
    // Bytes received so far and the total (0 while unknown); called as data
    // arrives and about once a second while none does. False ends the transfer.
    virtual bool OnWork(std::int64_t received, std::int64_t total) = 0;
    virtual void OnEnd() = 0;
};

struct HttpDownloadLimits {
    // A body announced or grown beyond this fails the download.
    std::int64_t maxBytes = 0;
    // Connecting may last this long, and so may any stretch in which less
    // than `minBytesPerSecond` arrives a second.
    int stallTimeoutMs = 0;
    // The whole download may last this long (0: no bound of its own).
    int totalTimeoutMs = 0;
    std::int64_t minBytesPerSecond = 1;
};

// HTTP(S) GET of `url` into `targetFile` (created or emptied first). The
// size of the file afterwards, also when the events ended the transfer; -1 on
// a failure (a partial file stays). HTTP errors (status 400 and above) fail;
// only http and https are fetched, also on redirects. TLS certificates are
// always verified.
std::int64_t HttpDownload(const std::string& targetFile, const std::string& url,
                          HttpDownloadEvents& events, const HttpDownloadLimits& limits);

}  // namespace tillora
