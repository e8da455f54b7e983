/*
 * Decides whether a queried order is paid and which amounts to report. CheckPaymentOnce queries,
 * tests the flag, then lets JudgePaidAmounts compare in whole cents; CancelUnpaidOrder passes the
 * order's identifiers to the cancel step.
 */
#include "payment/check_payment.h"

#include "util/amount_text.h"
#include "util/text_utils.h"

namespace tillora {

namespace {

std::string MismatchText(const std::string& sent, const std::string& reported) {
    return "付款金额不符：发送金额 " + sent + " 元，服务器报告金额 " +
           (reported.empty() ? std::string("（无）") : reported) + " 元，请核对该订单！";
}

}  // namespace

PaidAmounts JudgePaidAmounts(const std::string& sentAmount, const std::string& totalFee,
                             const std::string& receivedAmount) {
    PaidAmounts paid{sentAmount, sentAmount, ""};
    const auto sent = ParseAmountCents(sentAmount);
    const auto total = ParseSignedAmountCents(totalFee);
    // sent is tested first because two unreadable amounts would compare equal. A missing total is
    // unequal to any readable sent amount.
    if (!sent || total != sent) {
        paid.warning = MismatchText(sentAmount, totalFee);
        return paid;
    }
    const auto received = ParseSignedAmountCents(receivedAmount);
    // With 12.00 sent, a received 11.50 is 1150 <= 1200 and is kept. 13.00 leaves 12.00 and warns;
    // zero, negative or unreadable text leaves 12.00 silently.
    if (received && *received > 0 && *received <= *sent) {
        paid.receivedAmount = FormatAmountCents(*received);
    } else if (received && *received > *sent) {
        paid.warning =
            "实收金额 " + receivedAmount + " 元大于付款金额 " + sentAmount + " 元，请核对该订单！";
    }
    return paid;
}

bool IsPaidFlag(const std::string& flag) {
    return SameTextNoCase(flag, "y");
}

CheckOutcome CheckPaymentOnce(CheckTarget& target, PaySteps& steps) {
    const PayQueryResult reply =
        steps.Query(target.UrlDef, target.PayType, target.TranPara.DogNo, target.TranPara.PosNo,
                    target.OutTradeNo, true, target.ServerTradeNo);
    if (!IsPaidFlag(reply.paid)) return {reply.status, "", "", ""};
    const PaidAmounts paid = JudgePaidAmounts(target.Amount, reply.totalFee, reply.receiptAmount);
    // An unpaid reply returns before this, so it leaves an earlier Warning in place; a paid one
    // overwrites it, even with an empty text.
    target.Warning = paid.warning;
    return {"OK", paid.amount, paid.receivedAmount, paid.warning};
}

std::string CancelUnpaidOrder(const CheckTarget& target, PaySteps& steps) {
    return steps.Cancel(target.UrlDef, target.PayType, target.TranPara.DogNo, target.OutTradeNo,
                        target.ServerTradeNo);
}

std::string PaidInfoText(const std::string& amount) {
    return "顾客已经付款！付款金额: " + amount + " 元 ";
}

std::string CancelFailedText(const std::string& status) {
    return "撤消单据失败(" + status + ")";
}

}  // namespace tillora
