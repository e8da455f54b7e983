#pragma once

#include <string>
#include <vector>

namespace tillora {

// Transport settings of one POST; PayHttpOptions() reads them from the
// service configuration ([pay] ConnectTimeoutMs, ReadTimeoutMs, CaFile).
struct HttpPostOptions {
    int connectTimeoutMs = 10000;
    int readTimeoutMs = 10000;  // the whole call, redirects included, once connected
    std::string caFile;         // extra trusted CA, added to the system store
};

HttpPostOptions PayHttpOptions();

// Largest reply body accepted; a longer one fails the request.
inline constexpr std::size_t kMaxReplyBytes = 1024 * 1024;

struct HttpPostResult {
    std::string reply;  // body when it is valid UTF-8 (at most three bytes a character), else empty
    std::string status;  // "OK" or the text of the failure
};

// Posts the request lines ("name=value", UTF-8) as one url-encoded form over
// HTTP/1.0 on a fresh connection (TLS for https URLs, certificate always
// verified). A redirect (at most 15) repeats the same POST only to the same
// scheme, host and port and only to a URL not posted to before; a 303,
// another host or a step down from https ends the call. Never throws.
HttpPostResult HttpPostForm(const std::string& url, const std::vector<std::string>& lines,
                            const HttpPostOptions& options);

// The same with PayHttpOptions(); a services.ini that cannot be read fails.
HttpPostResult HttpPostForm(const std::string& url, const std::vector<std::string>& lines);

}  // namespace tillora
