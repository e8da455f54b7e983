#include "payment/collect_payment.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "payclient/order_number.h"
#include "payclient/pay_url.h"
#include "payment/payment_code.h"
#include "util/number_text.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

constexpr const char* kCollectBackColor = "6050900";
constexpr const char* kCollectFontColor = "16777215";
constexpr const char* kCollectPosNo = "SK";

std::string TwoDecimals(const std::string& amount) {
    if (!IsFloatStr(amount)) {
        throw std::invalid_argument("'" + amount + "' is not a valid floating point value");
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", std::stod(amount));
    return text;
}

std::string PayKindName(int kind) {
    if (kind == kCodeWeChat) return "微信";
    if (kind == kCodeAlipay) return "支付宝";
    return "未知";
}

std::string ReceiptTime(const Clock& clock) {
    const std::tm t = LocalTime(clock.Now());
    char text[80];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// Steps 1 to 8; throws the message of the first failing step.
void RunCollection(const TReVavPara& settings, const std::string& payType,
                   const std::string& command, const std::string& customerCode, std::string& amount,
                   std::string& orderNo, const CollectEnv& env) {
    const int kind = CollectKind(payType, command, customerCode);
    const std::string outTradeNo = MakeOutTradeNo(settings.UserId, env.clock);
    const TPayUrlDef urls = BuildPayUrlDef("");
    const TAliTranPara record = MakeCollectTranPara(settings, customerCode, outTradeNo);

    std::string received;
    std::string info;
    const std::string result = env.runner.RunPaymentCommand(payType, command, urls, record, amount,
                                                            received, orderNo, info);
    if (result != "OK") throw std::runtime_error(result);

    if (SameTextNoCase(command, "AliBarcodePay") && settings.NetPaySound == "Y") {
        if (kind == kCodeWeChat) env.voice.Announce(TwoDecimals(received), "wxPay");
        if (kind == kCodeAlipay) env.voice.Announce(TwoDecimals(received), "aliPay");
    }
    if (settings.SkAutoPrtBill == "Y" && !settings.PrtDrvName.empty()) {
        const std::string printed =
            env.receipt.Print({"SkTypeCn=" + PayKindName(kind), "SkAmount=" + amount,
                               "SkFlowNo=" + orderNo, "SkOperDate=" + ReceiptTime(env.clock)},
                              settings);
        if (printed != "OK") throw std::runtime_error(printed);
    }
}

}  // namespace

TAliTranPara MakeCollectTranPara(const TReVavPara& settings, const std::string& customerCode,
                                 const std::string& outTradeNo) {
    TAliTranPara record;
    record.ShopName = settings.StoreName;
    record.DogNo = settings.UserId;
    record.PosNo = kCollectPosNo;
    record.CustomerCode = customerCode;
    record.OutTradeNo = outTradeNo;
    record.BackColor = kCollectBackColor;
    record.FontColor = kCollectFontColor;
    record.OnPayRecord = [](int, const std::string&, const std::string&, const std::string&) {
        return std::string("OK");
    };
    record.OnPaymentCheck = [](const std::string&, const std::string&, std::string&) {
        return std::string("OK");
    };
    return record;
}

int CollectKind(const std::string& payType, const std::string& command,
                const std::string& customerCode) {
    int kind = ClassifyPaymentCode(customerCode);
    if (SameTextNoCase(command, "ClearPay") && customerCode.empty()) {
        kind = kCodeUnknown;
        if (!payType.empty() && payType.back() == 'W') kind = kCodeWeChat;
        if (!payType.empty() && payType.back() == 'A') kind = kCodeAlipay;
    }
    return kind;
}

bool CollectPayment(const TReVavPara& settings, const std::string& payType,
                    const std::string& command, const std::string& customerCode,
                    std::string& amount, std::string& orderNo, const CollectEnv& env) {
    std::string message;
    try {
        RunCollection(settings, payType, command, customerCode, amount, orderNo, env);
        return true;
    } catch (const std::exception& e) {
        message = e.what();
    }
    if (!message.empty()) env.messages.ShowInfo(message);
    return false;
}

}  // namespace tillora
