#include "payclient/pay_http.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "config/service_config.h"
#include "encoding/gbk.h"
#include "payclient/ascii_case.h"
#include "payclient/pay_form.h"
#include "payclient/tls_trust.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

constexpr int kMaxRedirects = 15;

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The read time-out bounds everything after the first connection is up,
// redirects included, however the server spreads its bytes.
struct Deadline {
    int readTimeoutMs = 0;
    std::optional<std::int64_t> connectedAtMs;
    bool expired = false;
};

struct Transfer {
    std::string body;
    bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->body.size() + bytes > kMaxReplyBytes) {
        t->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    t->body.append(data, bytes);
    return bytes;
}

// libcurl's own time-out would have to cover the connect phase as well, and
// its checks wake late; the loop polls in short steps and measures itself.
CURLcode PerformWithDeadline(CURL* curl, Deadline& deadline) {
    constexpr int kPollStepMs = 20;
    std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(), &curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
                if (message->msg == CURLMSG_DONE) result = message->data.result;
            }
            break;
        }
        const std::int64_t now = SteadyMs();
        if (!deadline.connectedAtMs) {
            curl_off_t pretransfer = 0;
            curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
            if (pretransfer != 0) deadline.connectedAtMs = now;
        } else if (now - *deadline.connectedAtMs >= deadline.readTimeoutMs) {
            deadline.expired = true;
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, kPollStepMs, nullptr);
    }
    curl_multi_remove_handle(multi.get(), curl);
    return result;
}

bool IsHttps(const std::string& url) {
    return SameTextNoCase(std::string_view(url).substr(0, 5), "https");
}

// Characters of more than three UTF-8 bytes cannot pass into the 8-bit text
// of the protocol, so such a reply counts as undecodable.
bool IsDecodableReply(const std::string& body) {
    if (!IsValidUtf8(body)) return false;
    for (char c : body) {
        if (static_cast<unsigned char>(c) >= 0xF0) return false;
    }
    return true;
}

// Scheme, host and port of a URL, lower case, or empty when it is not one.
std::string OriginOf(const std::string& url) {
    std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl_url(), &curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return {};
    }
    std::string origin;
    for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* text = nullptr;
        if (curl_url_get(parsed.get(), part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK) return {};
        origin += AsciiLower(text);
        origin += '|';
        curl_free(text);
    }
    return origin;
}

// The host of a URL, lower case, or empty when it is not one.
std::string HostOf(const std::string& url) {
    const std::string origin = OriginOf(url);
    const auto first = origin.find('|');
    return first == std::string::npos
               ? std::string()
               : origin.substr(first + 1, origin.find('|', first + 1) - first - 1);
}

// Why a redirect from `from` to `to` with `httpCode` is not followed, or
// empty when it is. The form carries the customer's payment code and its
// signature: it goes to the host it was addressed to and nowhere else (the
// same host moving a plain request to TLS included), and a 303 (the server
// has handled the POST) is never answered by posting again.
std::string RedirectRefusal(const std::string& from, const std::string& to, long httpCode,
                            const std::set<std::string>& visited) {
    if (httpCode == 303) return "拒绝重定向：服务器已处理请求（HTTP 303）";
    if (IsHttps(from) && !IsHttps(to)) return "拒绝重定向到不安全的地址：" + to;
    const std::string origin = OriginOf(to);
    const bool upgrade =
        !IsHttps(from) && IsHttps(to) && !HostOf(to).empty() && HostOf(to) == HostOf(from);
    if (origin.empty() || (origin != OriginOf(from) && !upgrade)) {
        return "拒绝重定向到其他主机：" + to;
    }
    if (visited.contains(to)) return "拒绝重定向：循环（" + to + "）";
    if (visited.size() > kMaxRedirects) return "拒绝重定向：超过 15 次";
    return {};
}

bool IsRedirect(long httpCode) {
    return httpCode == 301 || httpCode == 302 || httpCode == 303 || httpCode == 307 ||
           httpCode == 308;
}

using CurlHandle = std::unique_ptr<CURL, void (*)(CURL*)>;

struct Hop {
    std::string status;  // "OK" or the failure
    long httpCode = 0;
    std::string location;
    std::string body;
};

Hop HopWithStatus(std::string status) {
    Hop hop;
    hop.status = std::move(status);
    return hop;
}

// One POST to one URL on a fresh connection; redirects are left to the caller.
Hop PostOnce(const std::string& url, const std::string& body, const HttpPostOptions& options,
             Deadline& deadline) {
    CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return HopWithStatus("无法创建 HTTP 连接");
    CURL* c = curl.get();
    std::shared_ptr<TlsTrust> trust;
    if (IsHttps(url)) {
        TlsTrustLoad load = SharedTlsTrust(options.caFile);
        if (!load.trust) return HopWithStatus(load.error);
        trust = std::move(load.trust);
        UseTlsTrust(c, *trust);
    }
    Transfer transfer;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
    // Backstop only; PerformWithDeadline ends the transfer first.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(options.connectTimeoutMs) + options.readTimeoutMs + 1000L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);

    const CURLcode code = PerformWithDeadline(c, deadline);
    if (deadline.expired) {
        return HopWithStatus("读取超时：服务器 " + std::to_string(options.readTimeoutMs) +
                             " 毫秒内没有应答");
    }
    if (transfer.tooLarge) return HopWithStatus("服务器应答超过 1 MiB，已放弃");
    if (code != CURLE_OK)
        return HopWithStatus(errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code));

    Hop hop = HopWithStatus("OK");
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &hop.httpCode);
    char* location = nullptr;
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
    if (location) hop.location = location;
    hop.body = std::move(transfer.body);
    return hop;
}

}  // namespace

HttpPostOptions PayHttpOptions() {
    const ServiceConfig config = CurrentServiceConfig().config;
    HttpPostOptions options;
    options.connectTimeoutMs = config.pay.connectTimeoutMs;
    options.readTimeoutMs = config.pay.readTimeoutMs;
    options.caFile = config.pay.caFile;
    return options;
}

HttpPostResult HttpPostForm(const std::string& url, const std::vector<std::string>& lines) {
    const ServiceConfigLoad load = CurrentServiceConfig();
    if (load.status != "OK") return {{}, load.status};
    return HttpPostForm(url, lines, PayHttpOptions());
}

HttpPostResult HttpPostForm(const std::string& url, const std::vector<std::string>& lines,
                            const HttpPostOptions& options) {
    InitCurlOnce();
    const std::string body = EncodeFormBody(lines);
    Deadline deadline;
    deadline.readTimeoutMs = options.readTimeoutMs;
    std::set<std::string> visited;
    std::string target = url;
    for (;;) {
        visited.insert(target);
        Hop hop = PostOnce(target, body, options, deadline);
        if (hop.status != "OK") return {{}, std::move(hop.status)};
        if (IsRedirect(hop.httpCode) && !hop.location.empty()) {
            const std::string refusal =
                RedirectRefusal(target, hop.location, hop.httpCode, visited);
            if (!refusal.empty()) return {{}, refusal};
            target = std::move(hop.location);
            continue;
        }
        if (hop.httpCode < 200 || hop.httpCode > 299) {
            return {{}, "HTTP 错误 " + std::to_string(hop.httpCode)};
        }
        if (!IsDecodableReply(hop.body)) return {{}, "OK"};
        return {std::move(hop.body), "OK"};
    }
}

}  // namespace tillora
