#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "sandbox/sandbox_tls.h"

namespace tillora::sandbox {

// One HTTP or HTTPS server on its own port and thread. Every request it
// handles is logged in one line under `name`.
class HttpListener {
public:
    // `tls` null: plain HTTP.
    HttpListener(std::string name, const TlsFiles* tls);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    httplib::Server& server() { return *server_; }

    // Binds host:port (0 = any free port), logs the URL and serves in the
    // background. "OK" or the error.
    std::string Listen(const std::string& host, int port);
    void Stop();

    // "http://host:port" or "https://host:port" once listening.
    std::string Url() const;
    int port() const { return port_; }

private:
    std::string name_;
    bool tls_;
    std::unique_ptr<httplib::Server> server_;
    std::string host_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> finished_{false};
};

}  // namespace tillora::sandbox
