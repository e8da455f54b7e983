#include "settings/account_api.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "config/service_config.h"
#include "encoding/digest.h"
#include "encoding/gbk.h"
#include "payclient/ascii_case.h"
#include "payclient/pay_http.h"
#include "util/amount_text.h"
#include "util/number_text.h"

namespace tillora {
namespace {

using Json = nlohmann::json;

constexpr const char* kBadJson = "Json 格式有误!";
constexpr const char* kAccessFailed = "数据访问失败";
constexpr const char* kBadCount = "读取记录数出错";

std::string FieldError(const std::string& name) {
    return "应答字段【" + name + "】无效";
}

// A 32-bit integer member, also when the server sends it as a decimal
// string. A number outside that range is an invalid field, never wrapped.
int IntMember(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it != object.end()) {
        if (it->is_number_unsigned()) {
            const auto value = it->get<std::uint64_t>();
            if (value <= static_cast<std::uint64_t>(INT32_MAX)) return static_cast<int>(value);
        } else if (it->is_number_integer()) {
            const auto value = it->get<std::int64_t>();
            if (value >= INT32_MIN && value <= INT32_MAX) return static_cast<int>(value);
        } else if (it->is_string() && IsIntStr(it->get<std::string>())) {
            return std::stoi(it->get<std::string>());
        }
    }
    throw std::runtime_error(FieldError(name));
}

std::string TextMember(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// A finite number member, also when sent as a decimal string.
double NumberMember(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it != object.end()) {
        double value = NAN;
        if (it->is_number()) {
            value = it->get<double>();
        } else if (it->is_string()) {
            // A number in text is read with "." whatever the locale.
            if (const auto cents = ParseSignedAmountCents(it->get<std::string>())) {
                value = static_cast<double>(*cents) / 100.0;
            }
        }
        if (std::isfinite(value)) return value;
    }
    throw std::runtime_error(FieldError(name));
}

// Parses the reply into an object; "Json 格式有误!" when it is not one.
bool ParseObject(const std::string& reply, Json& out) {
    out = Json::parse(reply, nullptr, false);
    return !out.is_discarded() && out.is_object();
}

std::string LowerMd5(const std::string& bytes) {
    return AsciiLower(Md5HexStr(bytes));
}

// The envelope of a parsed object.
JsResultParse ReadJsResult(const Json& object) {
    JsResultParse parsed;
    try {
        parsed.result.AccessCode = IntMember(object, "AccessCode");
        parsed.result.BizCode = IntMember(object, "BizCode");
        parsed.result.Message = TextMember(object, "Message");
        parsed.status = parsed.result.AccessCode == 1 ? "OK" : kAccessFailed;
    } catch (const std::exception& e) {
        parsed.status = e.what();
    }
    return parsed;
}

// Parses the reply and checks both codes; "OK" or the failure text.
std::string ReadEnvelope(const std::string& reply, Json& object, AccountReply& result) {
    if (!ParseObject(reply, object)) return kBadJson;
    const JsResultParse parsed = ReadJsResult(object);
    if (parsed.status != "OK") return parsed.status;
    result = parsed.result;
    return result.BizCode == 1 ? "OK" : result.Message;
}

}  // namespace

JsResultParse ParseJsResult(const std::string& reply) {
    Json object;
    if (!ParseObject(reply, object)) return {{}, kBadJson};
    return ReadJsResult(object);
}

std::string AccountEndpoint(const std::string& signature) {
    std::string base = CurrentServiceConfig().config.account.baseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // The password travels in this request: without an explicit scheme it
    // goes over TLS; plain http only when a deployment writes it out.
    if (base.find("://") == std::string::npos) base = "https://" + base;
    return base + "/api/api/kvnt/kvnt/" + signature + "/userId";
}

std::string LoginSignature(const std::string& userId, const std::string& password) {
    const std::string signedText = AsciiLower("dogNo=" + userId + "&dogPwd=" + password);
    return LowerMd5(signedText + "&key=" + CurrentServiceConfig().config.account.apiKey);
}

std::string FlowListSignature(const std::string& userId, const std::string& begin,
                              const std::string& end) {
    // This one is hashed over the 8-bit (GBK) text, as the server checks it.
    const std::string signedText =
        AsciiLower("begin=" + begin + "&dogNo=" + userId + "&end=" + end);
    return LowerMd5(Utf8ToGbk(signedText + "&key=" + CurrentServiceConfig().config.account.apiKey));
}

AccountLoginResult AccountLogin(const std::string& userId, const std::string& password,
                                const std::string& shopName) {
    AccountLoginResult result;
    try {
        const HttpPostResult reply = HttpPostForm(AccountEndpoint(LoginSignature(userId, password)),
                                                  {"action=user-login", "dogNo=" + userId,
                                                   "dogPwd=" + password, "storeName=" + shopName});
        if (reply.status != "OK") {
            result.status = reply.status;
            return result;
        }
        Json object;
        AccountReply envelope;
        result.status = ReadEnvelope(reply.reply, object, envelope);
        if (result.status == "OK") result.message = envelope.Message;
    } catch (const std::exception& e) {
        result.status = e.what();
    }
    return result;
}

BillRow BillRowFromRecord(const std::string& createTime, const std::string& outTradeNo, int status,
                          int serverPayChannel, double totalFee) {
    BillRow row;
    row.OperDate = createTime;
    row.OutTradeNo = outTradeNo;
    row.PayAmt = totalFee;
    row.PayChannel = serverPayChannel == 0 ? 1 : serverPayChannel == 1 ? 0 : serverPayChannel;
    const bool weChat = row.PayChannel == 0;
    if (status == 13 || status == 14) {
        status = weChat ? 12 : 11;
    } else if (status == 23 || status == 24) {
        status = weChat ? 22 : 21;
    }
    row.iStatus = status;
    row.doPrint = status != 0 ? "打印小票" : "";
    row.doReturn = status != 0 ? "退单" : "检查";
    return row;
}

FlowListResult ReadFlowList(const std::string& reply, std::vector<BillRow>& table) {
    table.clear();
    FlowListResult result;
    try {
        Json object;
        AccountReply envelope;
        result.status = ReadEnvelope(reply, object, envelope);
        if (result.status != "OK") {
            result.refused = envelope.AccessCode == 1 && envelope.BizCode != 1;
            return result;
        }
        if (!IsIntStr(envelope.Message)) {
            result.status = kBadCount;
            return result;
        }
        result.total = std::stoi(envelope.Message);
        const auto data = object.find("Data");
        if (data != object.end() && !data->is_null()) {
            if (!data->is_array()) throw std::runtime_error(FieldError("Data"));
            for (const Json& record : *data) {
                if (!record.is_object()) throw std::runtime_error(FieldError("Data"));
                table.push_back(BillRowFromRecord(
                    TextMember(record, "CreateTime"), TextMember(record, "OutTradeNo"),
                    IntMember(record, "Status"), IntMember(record, "PayChannel"),
                    NumberMember(record, "TotalFee")));
            }
        }
        result.status = "OK";
    } catch (const std::exception& e) {
        result.status = e.what();
    }
    return result;
}

FlowListResult GetFlowList(std::vector<BillRow>& table, const std::string& userId,
                           const std::string& begin, const std::string& end, int pageIndex,
                           int pageSize) {
    table.clear();
    try {
        const HttpPostResult reply = HttpPostForm(
            AccountEndpoint(FlowListSignature(userId, begin, end)),
            {"action=get-flow-list", "dogNo=" + userId, "begin=" + begin, "end=" + end,
             "pageSize=" + std::to_string(pageSize), "pageIndex=" + std::to_string(pageIndex)});
        if (reply.status != "OK") return {reply.status, 0};
        return ReadFlowList(reply.reply, table);
    } catch (const std::exception& e) {
        return {e.what(), 0};
    }
}

}  // namespace tillora
