/*
 * Runs an httplib server, plain or TLS, on a thread that it owns. The constructor builds the
 * server, Listen binds the port and starts the thread, and Stop ends the loop and joins. The
 * finished_ flag tells Stop that the loop has already returned, so that it doesn't wait for a
 * start that won't come.
 */
#include "sandbox/http_listener.h"

#include "sandbox/request_log.h"

namespace tillora::sandbox {

HttpListener::HttpListener(std::string name, const TlsFiles* tls)
    : name_(std::move(name)), tls_(tls != nullptr) {
    if (tls) {
        server_ =
            std::make_unique<httplib::SSLServer>(tls->serverCert.c_str(), tls->serverKey.c_str());
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    // SO_REUSEADDR only: httplib's default also sets SO_REUSEPORT, which would
    // let a second sandbox share a busy port and take half of its requests.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        LogRequest(name_, request, response);
    });
}

HttpListener::~HttpListener() {
    // Destroying a joinable std::thread ends the program, and the loop still uses server_, so the
    // join has to come first.
    Stop();
}

std::string HttpListener::Listen(const std::string& host, int port) {
    if (!server_->is_valid()) return name_ + ": cannot load the TLS certificate or key";
    host_ = host;
    // Binding runs on the caller's thread, so a busy port comes back as an error text and port_ is
    // known before Url is logged.
    if (port == 0) {
        port_ = server_->bind_to_any_port(host);
        if (port_ <= 0) return name_ + ": cannot listen on " + host + " (any port)";
    } else {
        if (!server_->bind_to_port(host, port)) {
            return name_ + ": cannot listen on " + host + ":" + std::to_string(port);
        }
        port_ = port;
    }
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        finished_ = true;
    });
    LogLine(name_ + " listening on " + Url());
    return "OK";
}

void HttpListener::Stop() {
    // Nothing to do if Listen never succeeded or Stop already ran.
    if (!thread_.joinable()) return;
    // stop() only acts on a running loop; wait until the thread got there.
    while (!server_->is_running() && !finished_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server_->stop();
    thread_.join();
}

std::string HttpListener::Url() const {
    // An IPv6 host needs brackets, or its colons would run into the port.
    const bool ipv6 = host_.find(':') != std::string::npos;
    return std::string(tls_ ? "https://" : "http://") + (ipv6 ? "[" + host_ + "]" : host_) + ":" +
           std::to_string(port_);
}

}  // namespace tillora::sandbox
