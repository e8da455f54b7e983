/*
 * Sorts a command's result text into an ending and turns it into what the cashier reads. IsRefusal
 * tests the tag for both CollectEnding and RefusalReason, so they agree on what a refusal is.
 */
#include "payment/collect_outcome.h"

#include "payment/payment_command.h"
#include "util/amount_text.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

constexpr std::size_t kRefusalTagLength = 6;  // "SvrErr", any letter case

bool IsRefusal(const std::string& result) {
    return SameTextNoCase(result.substr(0, kRefusalTagLength), "SvrErr");
}

}  // namespace

CollectOutcome::Ending CollectEnding(const std::string& result) {
    if (result == "OK") return CollectOutcome::Ending::Paid;
    if (result == kPaymentUnsettled) return CollectOutcome::Ending::Unconfirmed;
    if (IsRefusal(result)) return CollectOutcome::Ending::Refused;
    return CollectOutcome::Ending::Failed;
}

std::string RefusalReason(const std::string& result) {
    if (!IsRefusal(result)) return result;
    // "svrerr: no funds" becomes ": no funds", then " no funds", then "no funds"; a bare tag gives
    // the default text.
    std::string reason = result.substr(kRefusalTagLength);
    if (!reason.empty() && reason.front() == ':') reason.erase(0, 1);
    reason = std::string(TrimBlanks(reason));
    return reason.empty() ? "付款被服务器拒绝" : reason;
}

// An amount that cannot be normalised is shown as given.
std::string UnconfirmedText(const std::string& amount, const std::string& outTradeNo,
                            const std::string& followUpPlace) {
    return "付款结果未确认，订单可能仍会付款成功：金额 ¥" +
           NormaliseAmountText(amount).value_or(amount) + "，订单号 " + outTradeNo + "，请在" +
           followUpPlace + "中跟进。";
}

}  // namespace tillora
