#include "payclient/pay_http.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

#include "config/service_config.h"
#include "encoding/gbk.h"
#include "payclient/pay_form.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State shared with libcurl's callbacks during one request.
struct Transfer {
    std::string body;
    bool tooLarge = false;

    int readTimeoutMs = 0;
    bool idleTimedOut = false;

    const std::string* caFile = nullptr;
    bool caFileFailed = false;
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

// Bytes moved so far in either direction, headers included.
curl_off_t BytesMoved(CURL* curl) {
    curl_off_t down = 0;
    curl_off_t up = 0;
    long headers = 0;
    curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &down);
    curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &up);
    curl_easy_getinfo(curl, CURLINFO_HEADER_SIZE, &headers);
    return down + up + headers;
}

// Runs the transfer with the read time-out as an idle time-out: the wait
// since the last byte moved, counted once the connection (and TLS) is up.
// libcurl's own low-speed check wakes about once a second and fires seconds
// late, so the loop polls in short steps and measures itself.
CURLcode PerformWithIdleTimeout(CURL* curl, Transfer& transfer) {
    constexpr int kPollStepMs = 20;
    std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(), &curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK) return CURLE_FAILED_INIT;
    std::int64_t lastActivityMs = SteadyMs();
    curl_off_t lastMoved = -1;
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
        curl_off_t pretransfer = 0;
        curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
        const curl_off_t moved = BytesMoved(curl);
        const std::int64_t now = SteadyMs();
        if (pretransfer == 0 || moved != lastMoved) {
            lastMoved = moved;
            lastActivityMs = now;
        } else if (now - lastActivityMs >= transfer.readTimeoutMs) {
            transfer.idleTimedOut = true;
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, kPollStepMs, nullptr);
    }
    curl_multi_remove_handle(multi.get(), curl);
    return result;
}

// Adds the certificates of [pay] CaFile to the store libcurl has already
// filled with the system CAs, so the extra CA widens trust instead of
// replacing it.
CURLcode OnSslContext(CURL* curl, void* sslContext, void* user) {
    (void)curl;
    auto* t = static_cast<Transfer*>(user);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(t->caFile->c_str(), "rb"), &std::fclose);
    if (!file) {
        t->caFileFailed = true;
        return CURLE_SSL_CACERT_BADFILE;
    }
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    int added = 0;
    while (X509* cert = PEM_read_X509(file.get(), nullptr, nullptr, nullptr)) {
        if (X509_STORE_add_cert(store, cert) == 1) ++added;
        X509_free(cert);
    }
    if (added == 0) {
        t->caFileFailed = true;
        return CURLE_SSL_CACERT_BADFILE;
    }
    return CURLE_OK;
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

std::string FailureText(CURL* curl, CURLcode code, const Transfer& t, const char* errorBuffer,
                        const HttpPostOptions& options) {
    if (t.idleTimedOut) {
        return "读取超时：服务器 " + std::to_string(options.readTimeoutMs) + " 毫秒内没有应答";
    }
    if (t.tooLarge) return "服务器应答超过 1 MiB，已放弃";
    if (t.caFileFailed) return "无法读取 CA 证书文件：" + *t.caFile;
    const std::string text = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
    long redirects = 0;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
    if (code == CURLE_UNSUPPORTED_PROTOCOL && redirects > 0) {
        return "拒绝重定向到不安全的地址：" + text;
    }
    return text;
}

using CurlHandle = std::unique_ptr<CURL, void (*)(CURL*)>;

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
    CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return {{}, "无法创建 HTTP 连接"};
    CURL* c = curl.get();

    const std::string body = EncodeFormBody(lines);
    Transfer transfer;
    transfer.readTimeoutMs = options.readTimeoutMs;
    transfer.caFile = &options.caFile;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirected pay request is posted again with the same signed form (a
    // GET would lose it) and may not move from TLS to plain HTTP.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 15L);
    curl_easy_setopt(c, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(url) ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) {
        curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &OnSslContext);
        curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &transfer);
    }
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
    // Overall cap for a server that trickles bytes and so never looks idle.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(options.connectTimeoutMs) + 3L * options.readTimeoutMs);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);

    const CURLcode code = PerformWithIdleTimeout(c, transfer);
    if (code != CURLE_OK) return {{}, FailureText(c, code, transfer, errorBuffer, options)};

    long httpCode = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &httpCode);
    if (httpCode < 200 || httpCode > 299) return {{}, "HTTP 错误 " + std::to_string(httpCode)};
    if (!IsDecodableReply(transfer.body)) return {{}, "OK"};
    return {std::move(transfer.body), "OK"};
}

}  // namespace tillora
