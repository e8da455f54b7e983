/*
 * Answers account requests for login and for a paged list of bills, over HTTPS and plain HTTP with
 * the same routes. The signature is taken from the URL path and the fields from the request
 * parameters; RunAccountAction picks the handler by the "action" field. A handler checks the
 * signature first, then the account, and for the list also the paging, before it touches the
 * orders. Along with the JSON reply it fills an outcome text, which leaves in a response header
 * for the request log.
 */
#include "sandbox/account_service.h"

#include <nlohmann/json.hpp>

#include "encoding/digest.h"
#include "encoding/gbk.h"
#include "sandbox/request_log.h"
#include "util/number_text.h"

namespace tillora::sandbox {
namespace {

using Json = nlohmann::json;

// Changes ASCII letters only and ignores the locale, so the bytes of multi-byte UTF-8 characters
// stay intact.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A missing field and an empty one look the same to the callers: both give "".
std::string Field(const httplib::Params& form, const char* name) {
    const auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
}

// The handlers here use AccessCode 0 for a bad signature and 1 once the signature has passed;
// BizCode is 1 only on success.
Json Envelope(int accessCode, int bizCode, const std::string& message) {
    return {{"AccessCode", accessCode}, {"BizCode", bizCode}, {"Message", message}};
}

// Bill status: 0 not confirmed; paid 11 Alipay, 12 WeChat Pay, 13 Duolabao,
// 14 Saobei or Leshua; refunded the same plus 10.
int FlowStatus(const Order& order) {
    // The service overrides the kind: a refunded order of kind 1 with service "D" goes 11, then
    // 13, and returns 23. A state other than paid or refunded gives 0 whatever the service.
    if (order.state != "paid" && order.state != "refunded") return 0;
    int status = order.kind == 1 ? 11 : 12;
    if (order.service == "D") status = 13;
    if (order.service == "L" || order.service == "S") status = 14;
    return order.state == "refunded" ? status + 10 : status;
}

Json Login(SandboxData& data, const std::string& signature, const httplib::Params& form,
           std::string& outcome) {
    const std::string user = Field(form, "dogNo");
    const std::string password = Field(form, "dogPwd");
    // The parameters are lowercased before hashing, but the key is appended in its configured
    // case. Lowercasing both digests makes the case of the hex digits irrelevant.
    const std::string expected = Lower(Md5HexStr(Lower("dogNo=" + user + "&dogPwd=" + password) +
                                                 "&key=" + data.config.accountApiKey));
    if (Lower(signature) != expected) {
        outcome = "user-login " + user + " refused: bad signature";
        return Envelope(0, 0, "签名错误");
    }
    const DemoAccount* account = data.config.FindAccount(user);
    if (!account || account->password != password) {
        outcome = "user-login " + user + " refused: wrong user or password";
        return Envelope(1, 0, "账号或密码错误");
    }
    outcome = "user-login " + user + " ok";
    return Envelope(1, 1, "登录成功");
}

Json FlowList(SandboxData& data, const std::string& signature, const httplib::Params& form,
              std::string& outcome) {
    const std::string user = Field(form, "dogNo");
    const std::string begin = Field(form, "begin");
    const std::string end = Field(form, "end");
    // The field order begin, dogNo, end is part of the signed text, so changing it breaks every
    // client signature. Unlike in Login, the whole text, key included, is converted to GBK before
    // hashing, which matters as soon as a field holds non-ASCII characters.
    const std::string expected =
        Lower(Md5HexStr(Utf8ToGbk(Lower("begin=" + begin + "&dogNo=" + user + "&end=" + end) +
                                  "&key=" + data.config.accountApiKey)));
    if (Lower(signature) != expected) {
        outcome = "get-flow-list " + user + " refused: bad signature";
        return Envelope(0, 0, "签名错误");
    }
    if (!data.config.FindAccount(user)) {
        outcome = "get-flow-list " + user + " refused: unknown user";
        return Envelope(1, 0, "账号不存在");
    }
    const std::string sizeText = Field(form, "pageSize");
    const std::string indexText = Field(form, "pageIndex");
    // The IsIntStr tests come first so that std::stoi is not given text that is no number. Sizes 1
    // to 100 and indexes from 0 pass.
    if (!IsIntStr(sizeText) || !IsIntStr(indexText) || std::stoi(sizeText) < 1 ||
        std::stoi(sizeText) > 100 || std::stoi(indexText) < 0) {
        outcome = "get-flow-list " + user + " refused: bad paging";
        return Envelope(1, 0, "分页参数无效");
    }
    const int size = std::stoi(sizeText);
    const int index = std::stoi(indexText);
    // Held until the function returns, so the total and the page describe the same set of orders.
    std::lock_guard lock(data.ordersMutex);
    const int total = data.orders.CountFlows(user, begin, end);
    Json rows = Json::array();
    // Pages count from 0: index 2 with size 20 skips 40 orders and returns at most 20.
    for (const Order& order : data.orders.FlowPage(user, begin, end, index * size, size)) {
        // TotalFee goes out as a JSON number although the order keeps it as text; std::stod throws
        // on text that is no number, and RunAccountAction's catch answers then.
        rows.push_back({{"CreateTime", order.createdAt},
                        {"OutTradeNo", order.clientNo},
                        {"Status", FlowStatus(order)},
                        {"PayChannel", order.kind == 1 ? 0 : 1},
                        {"TotalFee", std::stod(order.total)}});
    }
    outcome = "get-flow-list " + user + " page " + indexText + ": " + std::to_string(rows.size()) +
              " of " + std::to_string(total);
    // The total over all pages travels as text in Message, while Data holds just this page's rows.
    // Refusals carry no Data.
    Json reply = Envelope(1, 1, std::to_string(total));
    reply["Data"] = rows;
    return reply;
}

// The reply of one account request; `outcome` goes to the request log.
Json RunAccountAction(SandboxData& data, const std::string& signature, const httplib::Params& form,
                      std::string& outcome) {
    const std::string action = Field(form, "action");
    // An exception from a handler becomes an ordinary reply with BizCode 0 and an outcome for the
    // log, instead of reaching the HTTP server.
    try {
        if (action == "user-login") return Login(data, signature, form, outcome);
        if (action == "get-flow-list") return FlowList(data, signature, form, outcome);
        outcome = "unknown action " + action;
        return Envelope(1, 0, "未知的 action：" + action);
    } catch (const std::exception& e) {
        outcome = action + " failed: " + e.what();
        return Envelope(1, 0, std::string("服务器内部错误：") + e.what());
    }
}

}  // namespace

AccountService::AccountService(SandboxData& data)
    : data_(data), https_("account-https", &data.tls), http_("account-http", nullptr) {
    AddRoutes(https_.server());
    AddRoutes(http_.server());
}

void AccountService::AddRoutes(httplib::Server& server) {
    // The captured path segment is the signature. It may be empty; the request then still reaches
    // the handler and fails the signature comparison there. The lambda holds this, so the service
    // must outlive both servers.
    server.Post(R"(/api/api/kvnt/kvnt/([^/]*)/userId)",
                [this](const httplib::Request& request, httplib::Response& response) {
                    std::string outcome;
                    const Json reply =
                        RunAccountAction(data_, request.matches[1].str(), request.params, outcome);
                    response.set_content(reply.dump(), "application/json; charset=utf-8");
                    response.set_header(kOutcomeHeader, outcome);
                });
}

std::string AccountService::Start() {
    const auto& ports = data_.options.ports;
    // HTTP is started only after HTTPS succeeded, so the status returned is that of the first
    // listener to fail. A port name absent from the options makes at() throw instead of giving a
    // status.
    std::string status = https_.Listen(data_.options.host, ports.at("account-https"));
    if (status == "OK") status = http_.Listen(data_.options.host, ports.at("account-http"));
    return status;
}

void AccountService::AddServicesEntries(ServicesIni& ini) const {
    // The account request carries the password: point the app at TLS.
    ini.Set("account", "BaseUrl", https_.Url());
    ini.Set("account", "ApiKey", data_.config.accountApiKey);
}

void AccountService::Stop() {
    https_.Stop();
    http_.Stop();
}

}  // namespace tillora::sandbox
