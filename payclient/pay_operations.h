#pragma once

#include <functional>
#include <string>
#include <vector>

#include "payclient/pay_http.h"
#include "payclient/pay_lock.h"
#include "payclient/pay_url.h"
#include "util/clock.h"

namespace tillora {

// What the operations reach outside: the POST and the clock of the 17-digit
// request ids. The defaults are the real ones; unit tests pass fakes.
struct PayEnv {
    std::function<HttpPostResult(const std::string& url, const std::vector<std::string>& lines)>
        post;
    const Clock* clock = nullptr;
};
PayEnv DefaultPayEnv();

struct PayBarCodeResult {
    std::string serverTradeNo;  // set as soon as the reply is read
    std::string paid = "n";     // "y" or "n"
    std::string receiptAmount = "0.00";
    std::string status;  // "OK" (paid or pending) or the message
    // False only when the request surely never left (no endpoint, no marker):
    // the order cannot have been charged.
    bool requestSent = true;
    // Paid, but the settled-payment record could not be written (marker kept).
    std::string warning;
    // Held from before the marker is written; whoever carries on with the
    // payment keeps it until the payment is settled or left unsettled.
    PaymentLock lock;
};

// Barcode payment. Locks the payment and writes the in-flight marker before
// posting. A paid reply is recorded in the settled-payment journal before the
// marker goes; a refusal with a message ("SvrErr:" status) deletes the
// marker once it is journalled. A refusal without a message, or one saying
// the server does not know the order, settles nothing: the marker stays and
// the status is not a refusal. An open marker of another payment under the
// same order number is never replaced: nothing is sent then.
PayBarCodeResult PayBarCode(const PayEndpoints& urls, const std::string& markerTag,
                            const std::string& payType, const std::string& storeId,
                            const std::string& storeName, const std::string& dogNo,
                            const std::string& posNo, const std::string& outTradeNo,
                            const std::string& customerCode, const std::string& total,
                            const PayEnv& env = DefaultPayEnv());

struct PayQueryResult {
    std::string totalFee;
    std::string receiptAmount;
    std::string paid;    // kept on the "not paid" failure
    std::string status;  // "OK" only for a paid order
};

// Asks whether the server knows the order as paid. `serverTradeNo` is read
// from the reply back into the caller's variable.
PayQueryResult PayQuery(const PayEndpoints& urls, const std::string& payType,
                        const std::string& dogNo, const std::string& posNo,
                        const std::string& oldTradeNo, bool prefixFlag, std::string& serverTradeNo,
                        const PayEnv& env = DefaultPayEnv());

// Refunds a paid order; "OK" or the message.
std::string PayRefund(const PayEndpoints& urls, const std::string& payType,
                      const std::string& dogNo, const std::string& posNo,
                      const std::string& oldTradeNo, const std::string& serverTradeNo,
                      const std::string& amount, const PayEnv& env = DefaultPayEnv());

// Cancels an order that was never paid; "OK" or the message.
std::string CancelPayOrder(const PayEndpoints& urls, const std::string& payType,
                           const std::string& dogNo, const std::string& oldTradeNo,
                           const std::string& serverTradeNo, const PayEnv& env = DefaultPayEnv());

// Texts the payment runner matches exactly.
inline constexpr const char* kServerRefusedPrefix = "SvrErr:";
inline constexpr const char* kNoSuchTrade = "系统无此笔交易";
inline constexpr const char* kRecordNotWritten = "付款记录无法写入，付款请求未发送：";
// The BarCode was answered "no such trade": no refusal, the outcome is open.
inline constexpr const char* kBarCodeNotConfirmed = "支付服务器暂未确认该订单，付款结果待查询";
// Another payment is still open under the order number: nothing was sent.
inline constexpr const char* kOrderStillOpen =
    "该订单号已有未结算的付款（金额或付款码不同），付款请求未发送";

}  // namespace tillora
