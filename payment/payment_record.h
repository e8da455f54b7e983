#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tillora {

// Asked before a payment check: pay type, out trade number, server order
// number (in and out). Answers "OK" or the reason to stop.
using PaymentCheckHandler = std::function<std::string(
    const std::string& payType, const std::string& outTradeNo, std::string& serverTradeNo)>;

// Told when a payment is recorded or cleared: kind (1 = an order was cleared),
// pay type, out trade number, server order number. Answers "OK" or the reason.
using PayRecordHandler =
    std::function<std::string(int kind, const std::string& payType, const std::string& outTradeNo,
                              const std::string& serverTradeNo)>;

// The transaction record handed by value from the collect operation to the
// command runner and the payment-check dialog.
struct PaymentRecord {
    std::uint32_t HostWnd = 0;  // kept for the record layout; nothing uses it
    std::string StoreId;
    std::string ShopName;
    std::string DogNo;
    std::string PosNo;
    std::string Member;  // nothing uses it
    std::string CustomerCode;
    std::string OutTradeNo;
    std::string BackColor;   // decimal colour, red in the low byte
    std::string FontColor;   // decimal colour, red in the low byte
    std::string QrAmount;    // nothing uses it
    std::string CallHandle;  // nothing uses it
    std::string MarkerTag;   // extra part of the in-flight marker file name
    PayRecordHandler OnPayRecord;
    PaymentCheckHandler OnPaymentCheck;
};

}  // namespace tillora
