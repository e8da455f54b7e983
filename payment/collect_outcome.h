#pragma once

#include <string>

namespace tillora {

// How a barcode collection ended, for the screens and the CLI that tell the
// cashier at once.
struct CollectOutcome {
    enum class Ending {
        Paid,         // the money moved
        Refused,      // the pay server refused it; `reason` says why
        Unconfirmed,  // sent, outcome unknown: the order may still be paid
        Failed,       // nothing was collected (not paid, cancelled, no connection, ...)
    };
    Ending ending = Ending::Failed;
    int kind = -1;           // the payment code's kind (kCodeWeChat, kCodeAlipay, ...)
    std::string amount;      // the order amount
    std::string received;    // what the server reports received; empty when unknown
    std::string outTradeNo;  // this desk's order number
    std::string reason;      // Refused and Failed: the message, without the server tag
};

// The ending of a collection whose command answered `result` ("OK" or the
// failure message).
CollectOutcome::Ending CollectEnding(const std::string& result);

// The refusal's text as the cashier reads it: the server's own message
// without the "SvrErr:" tag in front.
std::string RefusalReason(const std::string& result);

// Where the desk's unconfirmed payments are followed up.
inline constexpr const char* kUnsettledWindowPlace = "主菜单的“未确认交易”";

// What the cashier does about an unconfirmed payment: the amount, the order
// number, and where it is followed up (`followUpPlace`, e.g. the
// "未确认交易" window or the CLI's commands). One line.
std::string UnconfirmedText(const std::string& amount, const std::string& outTradeNo,
                            const std::string& followUpPlace);

}  // namespace tillora
