#pragma once

#include <string>

#include "payclient/pay_url.h"
#include "payment/check_payment.h"
#include "payment/pay_steps.h"
#include "payment/payment_record.h"

namespace tillora {

// The working fields of one runner command (the progress dialog's fields).
struct PaymentCommand {
    PayEndpoints UrlDef;
    PaymentRecord TranPara;
    std::string PayType;
    std::string DoCommand;  // "DO-AliBarcodePay", "DO-CheckAlipay", "DO-ClearAlipay" or empty
    std::string Amount;
    std::string ReceivedAmount;
    std::string ServerTradeNo;
    std::string CustomerCode;
    std::string OutTradeNo;
    std::string Info;
    std::string ResultText = "OK";
    std::string ProgressText = "正在下载...";  // first text of the progress dialog
};

// The launcher's half before the dialog: the command table ("AliBarcodePay",
// "CheckPay", "ClearPay", any letter case) picks the internal command, the
// first progress text and the inputs copied in. Any other command sets none.
PaymentCommand PreparePayCommand(const std::string& payType, const std::string& command,
                                 const PayEndpoints& urls, const PaymentRecord& record,
                                 const std::string& amount, const std::string& orderNo);

// The launcher's half after the dialog: on success copies the outputs and
// answers "OK"; otherwise answers the command's message and changes nothing.
std::string FinishPayCommand(const PaymentCommand& command, std::string& amount,
                             std::string& receivedAmount, std::string& orderNo, std::string& info);

// What the runner needs from whoever shows it.
class PayCommandHost {
public:
    virtual ~PayCommandHost() = default;
    // A new progress text ("正在检查付款信息(3)").
    virtual void ShowProgress(const std::string& text) = 0;
    // Polling did not confirm the barcode payment: let the cashier check again
    // or cancel. Blocks until that is settled.
    virtual CheckDialogResult OpenCheckDialog(CheckTarget& target, std::string& amount,
                                              std::string& receivedAmount) = 0;
};

inline constexpr const char* kAmountTooSmall = "付款金额不能小于0.01元";
inline constexpr const char* kRefundAmountInvalid = "退款金额不合法，须为不小于0.01的金额！";
inline constexpr const char* kNotPaidCancelled = "未检测到付款信息，取消操作！";
// The check dialog closed with the order neither paid nor cancelled (a failed
// cancellation): the payment may still complete, so it is not reported as
// not found.
inline constexpr const char* kPaymentUnsettled =
    "付款结果未确认，订单可能仍会付款成功，请稍后在账单查询中检查该订单！";
inline constexpr int kPollPasses = 5;
inline constexpr int kPollStepMs = 500;  // pass i waits i x 500 ms

// Runs the internal command to its end on the calling thread (blocking
// calls and waits included) and leaves "OK" or the failure message in
// ResultText. Never throws.
void ExecutePayCommand(PaymentCommand& command, PaySteps& steps, PollWaiter& waiter,
                       PayCommandHost& host);

}  // namespace tillora
