/*
 * Classifies a scanned code by length and prefix, then combines that kind with the channel to pick
 * the pay type; nothing here keeps state.
 */
#include "payment/payment_code.h"

#include <array>
#include <string_view>

namespace tillora {
namespace {

bool StartsWithAny(const std::string& code, const std::array<std::string_view, 6>& prefixes) {
    const std::string_view head = std::string_view(code).substr(0, 2);
    for (std::string_view p : prefixes) {
        if (head == p) return true;
    }
    return false;
}

}  // namespace

int ClassifyPaymentCode(const std::string& code) {
    if (code.size() < 16 || code.size() > 25) return kCodeUnknown;
    // Length matters only here: 18 characters starting "13" give WeChat, while 17 starting "13"
    // match neither list and end as unknown.
    if (code.size() == 18 && StartsWithAny(code, {"10", "11", "12", "13", "14", "15"})) {
        return kCodeWeChat;
    }
    if (StartsWithAny(code, {"25", "26", "27", "28", "29", "30"})) return kCodeAlipay;
    return kCodeUnknown;
}

void PayTypeForChannel(int kind, const std::string& channel, std::string& payType) {
    if (channel == "D") {
        payType = "D";
        return;
    }
    // Leaves payType as passed in, so RecoverPayment, which passes it empty, can tell that no type
    // was found.
    if (kind != kCodeWeChat && kind != kCodeAlipay) return;
    const bool weChat = kind == kCodeWeChat;
    if (channel == "G") {
        payType = weChat ? "W" : "A";
    } else if (channel == "S") {
        payType = weChat ? "LW" : "LA";
    } else if (channel == "L") {
        payType = weChat ? "SW" : "SA";
    }
}

// Any other kind, not just -1, gives the last text.
std::string PayKindName(int kind) {
    if (kind == kCodeWeChat) return "微信";
    if (kind == kCodeAlipay) return "支付宝";
    return "未知";
}

}  // namespace tillora
