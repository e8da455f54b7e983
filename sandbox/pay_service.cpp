/*
 * Serves pay requests and deliberately awkward test replies on two listeners, one with TLS and one
 * without, which share one set of faults and one order store. A pay request takes an armed fault,
 * runs its command, waits if told to, and is then turned into XML that the fault may spoil.
 * Handlers leave a short outcome in a response header for the request log. Their waits go through
 * Delay, so that Stop can cut them short.
 */
#include "sandbox/pay_service.h"

#include <chrono>

#include "sandbox/pay_commands.h"
#include "sandbox/request_log.h"

namespace tillora::sandbox {
namespace {

// Endpoint paths and the pay-type letter each serves.
struct PayPath {
    const char* path;
    const char* service;
};
constexpr PayPath kPayPaths[] = {
    {"/pay/Alipay.ashx", "A"},
    {"/pay/WxNativePay.ashx", "W"},
    {"/pay/DuolabaoPay.ashx", "D"},
    {"/pay/Saobei.ashx", "L"},
    {"/pay/api/MemberCardTrade.aspx", "M"},
    {"/pay/api/Member.aspx", "M"},
    {"/pay/api/App.aspx", "M"},
    {"/pay/Leshua.ashx", "S"},
};

PayForm FormOf(const httplib::Request& request) {
    PayForm form;
    // A form may repeat a field; emplace keeps the first value met and ignores later ones.
    for (const auto& [name, value] : request.params) form.emplace(name, value);
    return form;
}

void Redirect(httplib::Response& response, const std::string& location) {
    response.status = 302;
    response.set_header("Location", location);
    response.set_header(kOutcomeHeader, "redirect to " + location);
}

}  // namespace

// `data` is kept by reference and must outlive the service. Routes are added here, before Start
// opens a port, so no request meets a half-filled server.
PayService::PayService(SandboxData& data)
    : data_(data), https_("pay-https", &data.tls), http_("pay-http", nullptr) {
    AddRoutes(https_.server(), true);
    AddRoutes(http_.server(), false);
}

// `tls` tells which listener is being filled. Both get the pay paths, while arming faults and
// redirecting to HTTPS exist only on the plain one, and redirecting to HTTP only on the TLS one.
void PayService::AddRoutes(httplib::Server& server, bool tls) {
    for (const PayPath& path : kPayPaths) {
        const std::string service = path.service;
        server.Post(path.path,
                    [this, service](const httplib::Request& request, httplib::Response& response) {
                        HandlePay(service, request, response);
                    });
    }
    // Paths that let client tests meet redirects, loops and oversized or
    // non-XML replies from a real server.
    server.Post(R"(/test/redirect(/.*))",
                [](const httplib::Request& request, httplib::Response& response) {
                    Redirect(response, request.matches[1].str());
                });
    server.Post("/test/loop", [](const httplib::Request&, httplib::Response& response) {
        Redirect(response, "/test/loop");
    });
    server.Post(R"(/test/see-other(/.*))",
                [](const httplib::Request& request, httplib::Response& response) {
                    Redirect(response, request.matches[1].str());
                    // Must come after Redirect, which sets 302 itself.
                    response.status = 303;
                });
    // The same server under another host name: the form must not follow.
    server.Post(R"(/test/elsewhere(/.*))", [this, tls](const httplib::Request& request,
                                                       httplib::Response& response) {
        // Read for each request and not when the route is added: the constructor runs before
        // Listen, and with port 0 the real number is not known until then.
        const int port = tls ? https_.port() : http_.port();
        Redirect(response, std::string(tls ? "https" : "http") +
                               "://localhost:" + std::to_string(port) + request.matches[1].str());
    });
    // One byte every 100 ms for 20 s: never idle, never done.
    server.Post("/test/trickle", [this](const httplib::Request&, httplib::Response& response) {
        response.set_header(kOutcomeHeader, "trickle");
        response.set_content_provider(200, "text/xml",
                                      [this](size_t, size_t, httplib::DataSink& sink) {
                                          Delay(100);
                                          // Once Stop has set the flag, Delay returns early and
                                          // this gives false, so a trickling reply does not hold
                                          // up shutdown for its remaining seconds.
                                          return !stopping_ && sink.write(" ", 1);
                                      });
    });
    if (!tls) {
        server.Post("/test/fault",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        // faults_ belongs to the service, not to a listener, so a fault armed here
                        // also hits pay requests that arrive over HTTPS.
                        const std::string status = faults_.Arm(request.params);
                        response.status = status == "OK" ? 200 : 400;
                        response.set_content(status, "text/plain");
                        response.set_header(kOutcomeHeader, "fault " + status);
                    });
    }
    if (!tls) {
        server.Post(R"(/test/upgrade(/.*))",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        Redirect(response, https_.Url() + request.matches[1].str());
                    });
    }
    if (tls) {
        server.Post(R"(/test/downgrade(/.*))",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        Redirect(response, http_.Url() + request.matches[1].str());
                    });
    }
    server.Post("/test/large", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(2 * 1024 * 1024, 'x'), "text/plain");
        response.set_header(kOutcomeHeader, "2 MiB reply");
    });
    server.Post("/test/notxml", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("this is not XML", "text/plain");
        response.set_header(kOutcomeHeader, "not XML");
    });
    server.Post("/test/notutf8", [](const httplib::Request&, httplib::Response& response) {
        // 0xE9 would open a three-byte UTF-8 sequence, but '<' follows it, so the body cannot be
        // decoded as UTF-8.
        response.set_content(
            "<Zazavu><ResultCode>0</ResultCode><ResultMsg>caf\xE9</ResultMsg></Zazavu>",
            "text/xml");
        response.set_header(kOutcomeHeader, "not UTF-8");
    });
    server.Post("/test/emoji", [](const httplib::Request&, httplib::Response& response) {
        // The message is U+1F600, valid UTF-8 that lies beyond the 16-bit range and needs a
        // surrogate pair in UTF-16.
        response.set_content(
            "<Zazavu><ResultCode>0</ResultCode><ResultMsg>\xF0\x9F\x98\x80</ResultMsg></Zazavu>",
            "text/xml; charset=utf-8");
        response.set_header(kOutcomeHeader, "four-byte character");
    });
}

// Answers one pay request. The fault is taken before the signature is checked, so even a request
// that is then refused uses up one count. A form without ActionCmd counts as the empty command and
// meets only faults armed for any command.
void PayService::HandlePay(const std::string& service, const httplib::Request& request,
                           httplib::Response& response) {
    const PayForm form = FormOf(request);
    const std::optional<PayFault> fault =
        faults_.Take(form.contains("ActionCmd") ? form.at("ActionCmd") : "");
    using Mode = PayFault::Mode;
    // Stall also stands for "no fault" here, which is why the tests below look at `fault` as well
    // as `mode`.
    const Mode mode = fault ? fault->mode : Mode::Stall;
    if (fault && mode == Mode::Stall) Delay(fault->stallMs);
    // These two modes return before RunPayCommand, so the order store stays as it was. The modes
    // further down spoil the reply of a command that has already run.
    if (fault && (mode == Mode::DropBefore || mode == Mode::Http500)) {
        if (mode == Mode::Http500) {
            response.status = 500;
        } else {
            DropConnection(response);
        }
        response.set_header(kOutcomeHeader, "fault, not handled");
        return;
    }
    PayAnswer answer = RunPayCommand(data_, service, form);
    // The command has finished before this wait starts. A client that times out here loses the
    // reply, not the effect, unlike with a stall fault, which waits before the command.
    if (answer.delayMs > 0) Delay(answer.delayMs);
    std::string xml = ZazavuXml(answer);
    std::string outcome = answer.outcome;
    if (fault && mode != Mode::Stall) outcome += " (fault: reply lost or spoilt)";
    switch (fault ? mode : Mode::Stall) {
        case Mode::DropAfter:
            DropConnection(response);
            response.set_header(kOutcomeHeader, outcome);
            return;
        case Mode::Truncated:
            // set_content below announces the shortened size, so the client receives a complete
            // HTTP reply whose XML breaks off. 301 bytes become 150.
            xml.resize(xml.size() / 2);
            break;
        case Mode::Invalid:
            xml = "<Zazavu><ResultCode>1</ResultCode><ResultVal><IsPaySuccess>y";
            break;
        case Mode::NoSuchTrade: {
            // A fresh answer has `handled` false, which makes it a refusal. Only the reply
            // changes; whatever the command stored remains.
            PayAnswer refused;
            refused.message = "系统无此笔交易";
            xml = ZazavuXml(refused);
            break;
        }
        default:
            break;
    }
    response.set_content(xml, "text/xml; charset=utf-8");
    response.set_header(kOutcomeHeader, outcome);
}

void PayService::Delay(int ms) {
    std::unique_lock lock(stopMutex_);
    // The predicate makes early wake-ups go back to waiting, and makes a call after Stop return
    // without waiting at all.
    stopSignal_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

std::string PayService::Start() {
    const auto& ports = data_.options.ports;
    // The HTTP port is tried only when the HTTPS one listens, so the status names the first
    // failure.
    std::string status = https_.Listen(data_.options.host, ports.at("pay-https"));
    if (status == "OK") status = http_.Listen(data_.options.host, ports.at("pay-http"));
    return status;
}

void PayService::AddServicesEntries(ServicesIni& ini) const {
    // Needs Start to have run when the port option is 0, since the address contains the port.
    ini.Set("pay", "Host", https_.Url());
    ini.Set("pay", "SignKey", data_.config.paySignKey);
    ini.Set("pay", "CaFile", data_.tls.caCert);
}

void PayService::Stop() {
    {
        // The flag is atomic, yet it is set under the mutex: otherwise a Delay that has just
        // tested it but is not yet asleep would miss the notify and wait its full time.
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    // Handlers are woken before the listeners stop, so that those still in Delay can finish early.
    https_.Stop();
    http_.Stop();
}

}  // namespace tillora::sandbox
