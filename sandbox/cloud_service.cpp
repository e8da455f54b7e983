/*
 * Runs the sandbox cloud server: a TCP listener whose connections are served by one thread each,
 * and an HTTP server that delivers the update package. Start loads the configuration, prepares and
 * signs the offer, opens the HTTP port and then the TCP port, and starts accepting last. From then
 * on the session threads read config_ and offer_ without a lock, so both must stay unchanged. Stop
 * ends accepting first, then the sessions, then HTTP. AddServicesEntries publishes the values a
 * client needs, so it belongs after a successful Start.
 */
#include "sandbox/cloud_service.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "cloud/package_signature.h"
#include "sandbox/request_log.h"

namespace tillora::sandbox {
namespace {

constexpr const char* kPackagePath = "/DeRavudo.dat";

std::string Option(const SandboxData& data, const std::string& name) {
    const auto it = data.options.cloud.find(name);
    return it == data.options.cloud.end() ? std::string() : it->second;
}

int PortOption(const SandboxData& data, const std::string& name) {
    // A port that is not configured becomes 0, which lets the system choose a free one for the TCP
    // listener.
    const auto it = data.options.ports.find(name);
    return it == data.options.ports.end() ? 0 : it->second;
}

std::string PeerName(const sockaddr_storage& addr) {
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    getnameinfo(reinterpret_cast<const sockaddr*>(&addr), sizeof addr, host, sizeof host, service,
                sizeof service, NI_NUMERICHOST | NI_NUMERICSERV);
    return std::string(host) + ":" + service;
}

}  // namespace

CloudService::CloudService(SandboxData& data) : data_(data), http_("cloud-http", nullptr) {}

CloudService::~CloudService() {
    // The detached session threads use this object's members, so they must have ended before it is
    // destroyed.
    Stop();
}

std::string CloudService::LoadOffer() {
    const std::string mode = Option(data_, "offer");
    if (mode.empty() || mode == "none") return "OK";
    if (mode != "socket" && mode != "http") return "cloud: --cloud-offer must be none|socket|http";
    const std::string file = Option(data_, "package");
    if (file.empty()) return "cloud: --cloud-offer " + mode + " needs --cloud-package FILE";
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) return "cloud: cannot read the package " + file;
    offer_.package = bytes.str();
    // The key comes from config_, which Start therefore fills before calling LoadOffer. The mode
    // is set only once signing has succeeded.
    const std::string signedStatus = SignPackage(offer_.package, config_.signingKeyPem);
    if (signedStatus != "OK") return "cloud: cannot sign " + file + ": " + signedStatus;
    offer_.mode = mode == "http" ? CloudOffer::Mode::kHttp : CloudOffer::Mode::kSocket;
    const std::string rate = Option(data_, "http-rate");
    if (!rate.empty()) {
        try {
            httpRate_ = std::stol(rate);
        } catch (const std::exception&) {
            return "cloud: bad --cloud-http-rate " + rate;
        }
    }
    return "OK";
}

std::string CloudService::Start() {
    const CloudConfigLoad load = LoadCloudSandboxConfig(data_.options.dataDir);
    if (load.status != "OK") return load.status;
    config_ = load.config;
    const std::string offered = LoadOffer();
    if (offered != "OK") return offered;

    http_.server().Get(kPackagePath, [this](const httplib::Request&, httplib::Response& res) {
        // Without an offer there is nothing to deliver. With one, the package is served here in
        // socket mode too.
        if (offer_.package.empty()) {
            res.status = 404;
            return;
        }
        if (httpRate_ <= 0) {
            res.set_content(offer_.package, "application/octet-stream");
            return;
        }
        // Throttled: one tenth of the rate every 100 ms.
        const std::size_t chunk =
            std::max<std::size_t>(1, static_cast<std::size_t>(httpRate_ / 10));
        res.set_content_provider(
            offer_.package.size(), "application/octet-stream",
            [this, chunk](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                // Returning false breaks off the transfer, so that a slow download does not hold
                // up Stop.
                if (stopping_) return false;
                // The length passed in is what remains to be sent, so the last step may be shorter
                // than a chunk.
                const std::size_t n = std::min(chunk, length);
                return sink.write(offer_.package.data() + offset, n);
            });
    });
    const std::string listening = http_.Listen(data_.options.host, PortOption(data_, "cloud-http"));
    if (listening != "OK") return listening;
    // Set before the accept thread starts, because sessions read the offer without a lock.
    offer_.httpUrl = http_.Url() + kPackagePath;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICHOST admits literal IPv4 or IPv6 addresses only; a name such as "localhost" ends
    // in the "bad host" error.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(PortOption(data_, "cloud"));
    if (getaddrinfo(data_.options.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        return "cloud: bad host " + data_.options.host;
    }
    listenFd_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // Allows a restart to bind the port again while old connections are still in TIME_WAIT.
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const bool bound = listenFd_ >= 0 &&
                       ::bind(listenFd_, found->ai_addr, found->ai_addrlen) == 0 &&
                       ::listen(listenFd_, 16) == 0;
    freeaddrinfo(found);
    if (!bound) return "cloud: cannot listen on " + data_.options.host + ":" + port;
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&local), &length);
    // Reads back the port really bound, which matters when 0 was requested. The search runs from
    // the end because IPv6 addresses contain colons themselves: "::1:9000" gives 9000.
    port_ = std::stoi(PeerName(local).substr(PeerName(local).rfind(':') + 1));
    acceptThread_ = std::thread([this] { AcceptLoop(); });
    LogLine("cloud listening on " + data_.options.host + ":" + std::to_string(port_));
    return "OK";
}

void CloudService::AcceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 100 ms timeout lets the loop notice stopping_ even when nobody connects.
        if (::poll(&p, 1, 100) <= 0) continue;
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd =
            ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Answers are small writes; Nagle would hold each for the peer's delayed ACK.
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard lock(sessionsMutex_);
        // Registered before its thread exists, so Stop can find the connection from the start. The
        // peer name is built in this thread, since peer is gone after the iteration.
        sessionFds_.insert(fd);
        std::thread([this, fd, name = PeerName(peer)] {
            ServeCloudSession(fd, name, config_, offer_);
            // Erasing and closing under one lock keeps Stop from shutting down a descriptor number
            // that has since been reused. Notifying with the lock still held keeps Stop from
            // returning before the notify call has been made.
            std::lock_guard done(sessionsMutex_);
            sessionFds_.erase(fd);
            ::close(fd);
            sessionEnded_.notify_all();
        }).detach();
    }
}

void CloudService::AddServicesEntries(ServicesIni& ini) const {
    const CloudServiceConfig& c = config_.shared;
    const auto hex = [](std::uint32_t v) {
        std::ostringstream out;
        out << "0x" << std::hex << std::uppercase << v;
        return out.str();
    };
    const auto square = [](const SubstitutionSquare& s) {
        std::string text;
        // Joins the rows with commas, the form in which the squares are written to cloud.ini.
        for (const auto& part : s) text += (text.empty() ? "" : ",") + part;
        return text;
    };
    ini.Set("cloud", "Host", data_.options.host);
    // The bound port, not the requested one, which may have been 0.
    ini.Set("cloud", "Port", std::to_string(port_));
    ini.Set("cloud", "ClientId", hex(c.clientId));
    ini.Set("cloud", "LoginKey", c.loginKey);
    ini.Set("cloud", "AnswerKey", c.answerKey);
    ini.Set("cloud", "CrcStart", hex(c.crcStart));
    ini.Set("cloud", "LoginMarker", c.loginMarker);
    ini.Set("cloud", "Square1", square(c.square1));
    ini.Set("cloud", "Square2", square(c.square2));
    ini.Set("cloud", "UpdatePublicKey", c.updatePublicKey);
}

void CloudService::Stop() {
    // The first call does the work and later ones return at once, as when the destructor follows
    // an explicit Stop.
    if (stopping_.exchange(true)) return;
    // Joined before the socket is closed, since the loop still polls it; afterwards no new session
    // can be added. The checks here and below also cover a Start that failed early or was never
    // called.
    if (acceptThread_.joinable()) acceptThread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    {
        std::unique_lock lock(sessionsMutex_);
        // Shutdown wakes session threads blocked on their sockets; closing is left to those
        // threads. The wait releases the lock so that they can remove themselves from the set.
        for (int fd : sessionFds_) ::shutdown(fd, SHUT_RDWR);
        sessionEnded_.wait(lock, [this] { return sessionFds_.empty(); });
    }
    http_.Stop();
}

}  // namespace tillora::sandbox
