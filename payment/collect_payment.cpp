/*
 * Runs one payment command from start to finish: CollectPayment claims the collection scope, makes
 * an order number, sends the command through the runner and tells the outcome. Failures travel as
 * exceptions to one handler, where the exception text is the result that CollectEnding classifies.
 * Voice and receipt come after success only, and their errors are shown as warnings without
 * changing the answer.
 */
#include "payment/collect_payment.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "payclient/order_number.h"
#include "payclient/pay_url.h"
#include "payment/collection_guard.h"
#include "payment/payment_code.h"
#include "util/amount_text.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

// Colour texts in the decimal form that the check dialog's FormShow reads; a white font there
// makes it switch the buttons to dark red.
constexpr const char* kCollectBackColor = "6050900";
constexpr const char* kCollectFontColor = "16777215";
constexpr const char* kCollectPosNo = "SK";

std::string ReceiptTime(const Clock& clock) {
    const std::tm t = LocalTime(clock.Now());
    char text[80];
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted; month 0 prints as 01.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// The command through the runner; throws its failure message.
void RunCommand(const Settings& settings, const std::string& payType, const std::string& command,
                const std::string& customerCode, const std::string& outTradeNo, std::string& amount,
                std::string& received, std::string& orderNo, std::string& warning,
                const CollectEnv& env) {
    // The empty host selects the one from the service configuration.
    const PayEndpoints urls = BuildPayUrlDef("");
    const PaymentRecord record = MakeCollectTranPara(settings, customerCode, outTradeNo);
    const std::string result = env.runner.RunPaymentCommand(payType, command, urls, record, amount,
                                                            received, orderNo, warning);
    if (result != "OK") throw std::runtime_error(result);
}

// Voice and receipt of a successful command; answers what failed, if anything.
std::string FollowUp(const Settings& settings, const std::string& command, int kind,
                     const std::string& amount, const std::string& received,
                     const std::string& orderNo, const CollectEnv& env) {
    // Other commands stay silent, and so do payment kinds other than the two below.
    if (SameTextNoCase(command, "AliBarcodePay") && settings.NetPaySound == "Y") {
        // The received amount is spoken; if it cannot be normalised, the order amount is spoken
        // instead.
        const std::string spoken = NormaliseAmountText(received).value_or(amount);
        if (kind == kCodeWeChat) env.voice.Announce(spoken, "wxPay");
        if (kind == kCodeAlipay) env.voice.Announce(spoken, "aliPay");
    }
    // Both the switch and a printer driver name are needed; otherwise printing is skipped and the
    // empty answer reports no failure.
    if (settings.SkAutoPrtBill == "Y" && !settings.PrtDrvName.empty()) {
        const std::string printed =
            env.receipt.Print({"SkTypeCn=" + PayKindName(kind), "SkAmount=" + amount,
                               "SkFlowNo=" + orderNo, "SkOperDate=" + ReceiptTime(env.clock),
                               "SkCommand=" + command},  // a refund prints its own voucher
                              settings);
        if (printed != "OK") return "小票打印失败：" + printed;
    }
    return {};
}

// The barcode collection's ending, told before any message about it.
void TellOutcome(const std::string& command, const std::string& result, int kind,
                 const std::string& amount, const std::string& received,
                 const std::string& outTradeNo, const CollectEnv& env) {
    // Commands such as ClearPay show no outcome; their failures still reach the cashier through
    // ShowInfo.
    if (!SameTextNoCase(command, "AliBarcodePay")) return;
    CollectOutcome outcome;
    outcome.ending = CollectEnding(result);
    outcome.kind = kind;
    outcome.amount = NormaliseAmountText(amount).value_or(amount);
    if (outcome.ending == CollectOutcome::Ending::Paid) {
        // Empty means the received amount is unknown, so the order amount is not put in its place.
        outcome.received = NormaliseAmountText(received).value_or("");
    } else {
        outcome.reason = RefusalReason(result);
    }
    outcome.outTradeNo = outTradeNo;
    env.messages.ShowOutcome(outcome);
}

}  // namespace

PaymentRecord MakeCollectTranPara(const Settings& settings, const std::string& customerCode,
                                  const std::string& outTradeNo) {
    PaymentRecord record;
    record.ShopName = settings.StoreName;
    record.DogNo = settings.UserId;
    record.PosNo = kCollectPosNo;
    record.CustomerCode = customerCode;
    record.OutTradeNo = outTradeNo;
    record.BackColor = kCollectBackColor;
    record.FontColor = kCollectFontColor;
    // Both callbacks accept everything: they do nothing and answer "OK".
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
    // A ClearPay without a scanned code has nothing to classify, so the last letter of the pay
    // type decides: "LW" gives WeChat, "A" gives Alipay, and anything else stays unknown. In "LW"
    // the first letter only selects the service, as ServiceOfPayType shows.
    if (SameTextNoCase(command, "ClearPay") && customerCode.empty()) {
        kind = kCodeUnknown;
        if (!payType.empty() && payType.back() == 'W') kind = kCodeWeChat;
        if (!payType.empty() && payType.back() == 'A') kind = kCodeAlipay;
    }
    return kind;
}

bool CollectPayment(const Settings& settings, const std::string& payType,
                    const std::string& command, const std::string& customerCode,
                    std::string& amount, std::string& orderNo, const CollectEnv& env) {
    const CollectionScope scope;
    // Returns before any message and before amount or orderNo is touched.
    if (!scope.Entered()) return false;  // another collection is running
    const int kind = CollectKind(payType, command, customerCode);
    // The runner gets amount by reference and may change it, so failures report this copy.
    const std::string askedAmount = amount;
    std::string outTradeNo;
    std::string received;
    std::string warning;
    try {
        outTradeNo = MakeOutTradeNo(settings.UserId, env.clock);
        RunCommand(settings, payType, command, customerCode, outTradeNo, amount, received, orderNo,
                   warning, env);
    } catch (const std::exception& e) {
        // outTradeNo is still empty here if making the number itself failed.
        const std::string result = e.what();
        TellOutcome(command, result, kind, askedAmount, "", outTradeNo, env);
        // An unconfirmed order gets the follow-up text in place of the raw result. An empty result
        // shows no message.
        if (CollectEnding(result) == CollectOutcome::Ending::Unconfirmed) {
            env.messages.ShowInfo(UnconfirmedText(askedAmount, outTradeNo, kUnsettledWindowPlace));
        } else if (!result.empty()) {
            env.messages.ShowInfo(result);
        }
        return false;
    }
    TellOutcome(command, "OK", kind, amount, received, outTradeNo, env);
    // The payment went through: nothing after this turns it into a failure.
    std::string followUp;
    try {
        followUp = FollowUp(settings, command, kind, amount, received, orderNo, env);
    } catch (const std::exception& e) {
        followUp = e.what();
    }
    // The payment's own warning comes before the follow-up's; the answer is true either way.
    if (!warning.empty()) env.messages.ShowWarning(warning);
    if (!followUp.empty()) env.messages.ShowWarning(followUp);
    return true;
}

}  // namespace tillora
