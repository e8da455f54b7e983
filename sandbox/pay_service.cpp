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
    for (const auto& [name, value] : request.params) form.emplace(name, value);
    return form;
}

void Redirect(httplib::Response& response, const std::string& location) {
    response.status = 302;
    response.set_header("Location", location);
    response.set_header(kOutcomeHeader, "redirect to " + location);
}

}  // namespace

PayService::PayService(SandboxData& data)
    : data_(data), https_("pay-https", &data.tls), http_("pay-http", nullptr) {
    AddRoutes(https_.server(), true);
    AddRoutes(http_.server(), false);
}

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
        response.set_content(
            "<Zazavu><ResultCode>0</ResultCode><ResultMsg>caf\xE9</ResultMsg></Zazavu>",
            "text/xml");
        response.set_header(kOutcomeHeader, "not UTF-8");
    });
    server.Post("/test/emoji", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            "<Zazavu><ResultCode>0</ResultCode><ResultMsg>\xF0\x9F\x98\x80</ResultMsg></Zazavu>",
            "text/xml; charset=utf-8");
        response.set_header(kOutcomeHeader, "four-byte character");
    });
}

void PayService::HandlePay(const std::string& service, const httplib::Request& request,
                           httplib::Response& response) {
    const PayAnswer answer = RunPayCommand(data_, service, FormOf(request));
    if (answer.delayMs > 0) Delay(answer.delayMs);
    response.set_content(ZazavuXml(answer), "text/xml; charset=utf-8");
    response.set_header(kOutcomeHeader, answer.outcome);
}

void PayService::Delay(int ms) {
    std::unique_lock lock(stopMutex_);
    stopSignal_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

std::string PayService::Start() {
    const auto& ports = data_.options.ports;
    std::string status = https_.Listen(data_.options.host, ports.at("pay-https"));
    if (status == "OK") status = http_.Listen(data_.options.host, ports.at("pay-http"));
    return status;
}

void PayService::AddServicesEntries(ServicesIni& ini) const {
    ini.Set("pay", "Host", https_.Url());
    ini.Set("pay", "SignKey", data_.config.paySignKey);
    ini.Set("pay", "CaFile", data_.tls.caCert);
}

void PayService::Stop() {
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    https_.Stop();
    http_.Stop();
}

}  // namespace tillora::sandbox
