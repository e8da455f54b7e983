#pragma once

#include <string>

namespace tillora {

// Kind of a scanned payment code.
inline constexpr int kCodeWeChat = 0;
inline constexpr int kCodeAlipay = 1;
inline constexpr int kCodeUnknown = -1;

// 0 (WeChat Pay), 1 (Alipay) or -1 from the code's length and first two
// characters; the rest of the code is not examined.
int ClassifyPaymentCode(const std::string& code);

// The kind's name as receipts print it: "微信", "支付宝", "未知".
std::string PayKindName(int kind);

// Sets `payType` from the channel ("G", "S", "L", "D") and the code kind.
// An unknown channel, or kind -1 outside channel "D", leaves it unchanged.
// The Saobei channel ("S") yields "L" types and Leshua ("L") "S" types, which
// the endpoint choice crosses back, so each reaches its own endpoint.
void PayTypeForChannel(int kind, const std::string& channel, std::string& payType);

}  // namespace tillora
