#include "payment/payment_command.h"

#include <exception>

#include "payclient/order_number.h"
#include "util/amount_text.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

constexpr const char* kDoBarcodePay = "DO-AliBarcodePay";
constexpr const char* kDoCheck = "DO-CheckAlipay";
constexpr const char* kDoClear = "DO-ClearAlipay";

bool IsServerRefusal(const std::string& status) {
    return SameTextNoCase(status.substr(0, 6), "SvrErr");
}

// The query of polling pass `pass`.
enum class PollOutcome { Paid, NoSuchTrade, NotYet };

PollOutcome PollOnce(PaymentCommand& c, PaySteps& steps, PayCommandHost& host, int pass) {
    host.ShowProgress("正在检查付款信息(" + std::to_string(pass) + ")");
    const std::string known = c.ServerTradeNo;
    const PayQueryResult reply = steps.Query(c.UrlDef, c.PayType, c.TranPara.DogNo,
                                             c.TranPara.PosNo, c.OutTradeNo, true, c.ServerTradeNo);
    if (c.ServerTradeNo != known) {
        steps.NoteServerTradeNo(c.TranPara.MarkerTag, c.PayType, c.TranPara.DogNo, c.OutTradeNo,
                                c.ServerTradeNo);
    }
    c.ResultText = reply.status;
    if (reply.status.find(kNoSuchTrade) != std::string::npos) return PollOutcome::NoSuchTrade;
    // A paid flag confirms the payment even when a later field of the reply
    // failed: the money has moved.
    if (!IsPaidFlag(reply.paid)) return PollOutcome::NotYet;
    const PaidAmounts paid = JudgePaidAmounts(c.Amount, reply.totalFee, reply.receiptAmount);
    c.ReceivedAmount = paid.receivedAmount;
    c.Info = paid.warning;
    return PollOutcome::Paid;
}

// Adds a warning beside the payment (kept on one line).
void AddWarning(PaymentCommand& c, const std::string& warning) {
    if (warning.empty()) return;
    c.Info += (c.Info.empty() ? "" : "；") + warning;
}

// Records the paid payment and lets its marker go; a record that cannot be
// written keeps the marker and is reported beside the payment.
void SettlePaid(PaymentCommand& c, PaySteps& steps) {
    const std::string settled = steps.SettleMarker(
        c.TranPara.MarkerTag, {c.PayType, c.TranPara.DogNo, c.OutTradeNo, c.ServerTradeNo, c.Amount,
                               c.ReceivedAmount, kSettledPaid, ""});
    if (settled != "OK") AddWarning(c, settled);
    c.ResultText = "OK";
}

// The order was cancelled at the server: journalled, and it leaves the
// unsettled list. A journal that cannot be written keeps the marker.
void SettleCancelled(PaymentCommand& c, PaySteps& steps) {
    steps.SettleMarker(c.TranPara.MarkerTag,
                       {c.PayType, c.TranPara.DogNo, c.OutTradeNo, c.ServerTradeNo, c.Amount, "",
                        kSettledCancelled, ""});
    c.ResultText = kNotPaidCancelled;
}

void RunBarcodePay(PaymentCommand& c, PaySteps& steps, PollWaiter& waiter, PayCommandHost& host) {
    const auto cents = ParseAmountCents(c.Amount);
    if (!cents || *cents < 1) {
        c.ResultText = kAmountTooSmall;
        return;
    }
    c.Amount = FormatAmountCents(*cents);  // a well-formed decimal goes out
    // Holds the payment's lock until this command has settled it or left it open.
    const PayBarCodeResult sent = steps.BarCode(
        c.UrlDef, c.TranPara.MarkerTag, c.PayType, c.TranPara.StoreId, c.TranPara.ShopName,
        c.TranPara.DogNo, c.TranPara.PosNo, c.OutTradeNo, c.CustomerCode, c.Amount);
    c.ServerTradeNo = sent.serverTradeNo;
    c.ResultText = sent.status;
    if (!sent.requestSent) return;  // nothing went out: nothing to confirm
    if (sent.status == "OK" && sent.paid == "y") {
        const PaidAmounts paid = JudgePaidAmounts(c.Amount, c.Amount, sent.receiptAmount);
        c.ReceivedAmount = paid.receivedAmount;
        c.Info = paid.warning;
        AddWarning(c, sent.warning);
        return;
    }
    if (IsServerRefusal(sent.status)) return;

    // Without the barcode reply the server may still be taking the money and
    // not know the order yet: "no such trade" is then no answer.
    const bool replyLost = sent.status != "OK";
    if (replyLost) waiter.WaitMs(kPollStepMs);
    for (int pass = 1; pass <= kPollPasses; ++pass) {
        const PollOutcome outcome = PollOnce(c, steps, host, pass);
        if (outcome == PollOutcome::Paid) {
            SettlePaid(c, steps);
            return;
        }
        if (outcome == PollOutcome::NoSuchTrade && !replyLost) return;
        waiter.WaitMs(pass * kPollStepMs);
    }

    CheckTarget target{c.TranPara,   c.UrlDef, c.PayType, c.ServerTradeNo,
                       c.OutTradeNo, c.Amount, ""};
    std::string amount;
    std::string received;
    switch (host.OpenCheckDialog(target, amount, received)) {
        case CheckDialogResult::Paid:
            c.ServerTradeNo = target.ServerTradeNo;
            c.ReceivedAmount = received;
            c.Info = target.Warning;
            SettlePaid(c, steps);
            break;
        case CheckDialogResult::Cancelled:
            SettleCancelled(c, steps);
            break;
        case CheckDialogResult::Unsettled:
            c.ResultText = kPaymentUnsettled;
            break;
    }
}

void RunCheck(PaymentCommand& c, PaySteps& steps) {
    if (c.TranPara.OnPaymentCheck) {
        c.ResultText = c.TranPara.OnPaymentCheck(c.PayType, c.OutTradeNo, c.ServerTradeNo);
        if (c.ResultText != "OK") return;
    }
    const PayQueryResult reply = steps.Query(c.UrlDef, c.PayType, c.TranPara.DogNo,
                                             c.TranPara.PosNo, c.OutTradeNo, true, c.ServerTradeNo);
    c.ResultText = reply.status;
    if (reply.status != "OK") return;
    c.Amount = reply.totalFee;
    c.ReceivedAmount = reply.receiptAmount;
    // A payment of this desk left unsettled is settled by the check.
    if (IsOwnOrderNo(c.OutTradeNo)) {
        const std::string settled =
            steps.SettleCheckedOrder({c.PayType, c.TranPara.DogNo, c.OutTradeNo, c.ServerTradeNo,
                                      c.Amount, c.ReceivedAmount, kSettledPaid, ""});
        if (settled != "OK") AddWarning(c, settled);
    }
}

void RunClear(PaymentCommand& c, PaySteps& steps) {
    const auto cents = ParseAmountCents(c.Amount);
    if (!cents || *cents < 1) {
        c.ResultText = kRefundAmountInvalid;
        return;
    }
    c.Amount = FormatAmountCents(*cents);
    c.ResultText = steps.Refund(c.UrlDef, c.PayType, c.TranPara.DogNo, c.TranPara.PosNo,
                                c.OutTradeNo, c.ServerTradeNo, c.Amount);
    if (c.ResultText != "OK") return;
    if (c.TranPara.OnPayRecord) {
        c.ResultText = c.TranPara.OnPayRecord(1, c.PayType, c.OutTradeNo, "");
    }
}

}  // namespace

PaymentCommand PreparePayCommand(const std::string& payType, const std::string& command,
                                 const PayEndpoints& urls, const PaymentRecord& record,
                                 const std::string& amount, const std::string& orderNo) {
    PaymentCommand c;
    c.PayType = payType;
    c.TranPara = record;
    c.UrlDef = urls;
    if (SameTextNoCase(command, "AliBarcodePay")) {
        c.ProgressText = "正在确认付款码数据...";
        c.DoCommand = kDoBarcodePay;
        c.Amount = amount;
        c.CustomerCode = record.CustomerCode;
    } else if (SameTextNoCase(command, "CheckPay")) {
        c.ProgressText = "正在检查付款数据...";
        c.DoCommand = kDoCheck;
        if (IsOwnOrderNo(record.OutTradeNo)) c.ServerTradeNo = orderNo;
    } else if (SameTextNoCase(command, "ClearPay")) {
        c.ProgressText = "正在撤消付款数据...";
        c.DoCommand = kDoClear;
        c.Amount = amount;
        c.ServerTradeNo = orderNo;
    }
    c.OutTradeNo = record.OutTradeNo;
    // A bill of this desk is listed under its own order number, which is no
    // server number: the order is named as its BarCode named it (its cuid).
    if (!c.ServerTradeNo.empty() && IsOwnOrderNo(c.ServerTradeNo)) {
        c.OutTradeNo = c.ServerTradeNo;
        c.ServerTradeNo.clear();
    }
    return c;
}

std::string FinishPayCommand(const PaymentCommand& command, std::string& amount,
                             std::string& receivedAmount, std::string& orderNo, std::string& info) {
    if (command.ResultText != "OK") return command.ResultText;
    amount = command.Amount;
    receivedAmount = command.ReceivedAmount;
    orderNo = command.ServerTradeNo;
    info = command.Info;
    return "OK";
}

void ExecutePayCommand(PaymentCommand& command, PaySteps& steps, PollWaiter& waiter,
                       PayCommandHost& host) {
    command.ResultText = "OK";
    try {
        if (SameTextNoCase(command.DoCommand, kDoBarcodePay)) {
            RunBarcodePay(command, steps, waiter, host);
        } else if (SameTextNoCase(command.DoCommand, kDoCheck)) {
            RunCheck(command, steps);
        } else if (SameTextNoCase(command.DoCommand, kDoClear)) {
            RunClear(command, steps);
        }
    } catch (const std::exception& e) {
        command.ResultText = e.what();
    }
}

}  // namespace tillora
