#pragma once

#include <string>

#include "payclient/pay_url.h"
#include "payment/pay_steps.h"
#include "payment/payment_record.h"

namespace tillora {

// What the payment-check dialog works on: the unconfirmed barcode payment.
struct CheckTarget {
    PaymentRecord TranPara;
    PayEndpoints UrlDef;
    std::string PayType;
    std::string ServerTradeNo;  // updated by every check
    std::string OutTradeNo;
    std::string Amount;   // the amount sent, two decimals
    std::string Warning;  // set by a check that found the order paid with amounts that do not fit
};

struct CheckOutcome {
    std::string status;  // "OK" when the order is paid, else the query's message
    std::string amount;
    std::string receivedAmount;
    std::string warning;  // a paid order whose reported amounts do not fit the one sent
};

// Amounts of an order the server reports paid, judged against the amount
// sent: the amount is always the one sent; a Total_fee that is missing, not a
// plain decimal, negative or different gives a warning naming both; a
// received amount that is not a positive amount up to the one sent becomes
// the amount sent (a larger one also warns).
struct PaidAmounts {
    std::string amount;
    std::string receivedAmount;
    std::string warning;
};
PaidAmounts JudgePaidAmounts(const std::string& sentAmount, const std::string& totalFee,
                             const std::string& receivedAmount);

// The server's paid flag ("y", any letter case).
bool IsPaidFlag(const std::string& flag);

// One query of the order (Query2, prefix flag set). A paid flag confirms the
// order even when a later field of the reply failed: the money has moved.
CheckOutcome CheckPaymentOnce(CheckTarget& target, PaySteps& steps);

// Cancels the order at the server; "OK" or the status of the failure.
std::string CancelUnpaidOrder(const CheckTarget& target, PaySteps& steps);

// How the check dialog ended.
enum class CheckDialogResult {
    Paid,       // found paid: amount and received amount are valid
    Cancelled,  // the order was cancelled at the server
    Unsettled,  // closed without a check or a cancellation that settled it
};

// Texts of the check dialog.
inline constexpr const char* kCheckingText = "正在检查顾客付款信息,请稍候...";
inline constexpr const char* kCancellingText = "正在撤消付款单据...";
inline constexpr const char* kConfirmCancelText = "尚未检测到顾客的付款信息，确定要取消吗？";
std::string PaidInfoText(const std::string& amount);  // "顾客已经付款！付款金额: A 元 "
std::string CancelFailedText(const std::string& status);  // "撤消单据失败(status)"

}  // namespace tillora
