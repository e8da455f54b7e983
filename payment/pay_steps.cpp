/*
 * Connects the PaySteps interface to the pay server client and to the marker files of payments in
 * flight. The four server operations are passed straight through. The marker methods build the
 * file's path from dogNo, the order number and a tag, so a payment's marker is found again only
 * with the same three values.
 */
#include "payment/pay_steps.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "payclient/pay_journal.h"
#include "payclient/pay_lock.h"
#include "payclient/pay_marker.h"

namespace tillora {

PayBarCodeResult PayClientSteps::BarCode(const PayEndpoints& urls, const std::string& markerTag,
                                         const std::string& payType, const std::string& storeId,
                                         const std::string& storeName, const std::string& dogNo,
                                         const std::string& posNo, const std::string& outTradeNo,
                                         const std::string& customerCode,
                                         const std::string& total) {
    return PayBarCode(urls, markerTag, payType, storeId, storeName, dogNo, posNo, outTradeNo,
                      customerCode, total);
}

PayQueryResult PayClientSteps::Query(const PayEndpoints& urls, const std::string& payType,
                                     const std::string& dogNo, const std::string& posNo,
                                     const std::string& oldTradeNo, bool prefixFlag,
                                     std::string& serverTradeNo) {
    return PayQuery(urls, payType, dogNo, posNo, oldTradeNo, prefixFlag, serverTradeNo);
}

std::string PayClientSteps::Refund(const PayEndpoints& urls, const std::string& payType,
                                   const std::string& dogNo, const std::string& posNo,
                                   const std::string& oldTradeNo, const std::string& serverTradeNo,
                                   const std::string& amount) {
    return PayRefund(urls, payType, dogNo, posNo, oldTradeNo, serverTradeNo, amount);
}

std::string PayClientSteps::Cancel(const PayEndpoints& urls, const std::string& payType,
                                   const std::string& dogNo, const std::string& oldTradeNo,
                                   const std::string& serverTradeNo) {
    return CancelPayOrder(urls, payType, dogNo, oldTradeNo, serverTradeNo);
}

std::string PayClientSteps::SettleMarker(const std::string& markerTag,
                                         const SettledPayment& payment) {
    return SettlePaidMarker(PayMarkerPath(payment.dogNo, payment.outTradeNo, markerTag), payment,
                            SystemClock());
}

void PayClientSteps::NoteServerTradeNo(const std::string& markerTag, const std::string& payType,
                                       const std::string& dogNo, const std::string& outTradeNo,
                                       const std::string& serverTradeNo) {
    const std::string marker = PayMarkerPath(dogNo, outTradeNo, markerTag);
    std::error_code ec;
    // Information is written only into a marker that already exists, so a late reply cannot create
    // one for a payment that is already settled. The error_code overload reports a failed file
    // lookup as false instead of throwing.
    if (serverTradeNo.empty() || !std::filesystem::exists(marker, ec)) return;
    // Best effort: without it recovery still names the order by its cuid.
    WritePayMarkerInfo(marker, {payType, serverTradeNo});
}

std::string PayClientSteps::SettleCheckedOrder(const SettledPayment& payment) {
    const std::string marker = PayMarkerPath(payment.dogNo, payment.outTradeNo, "");
    std::error_code ec;
    // Without a marker there is nothing to settle, which counts as success and saves taking the
    // lock.
    if (!std::filesystem::exists(marker, ec)) return "OK";
    std::string error;
    const PaymentLock lock = LockPayment(marker, error);
    if (!lock) return error;  // its payment is running: it settles it itself
    // The marker is looked up again under the lock, because the payment may have settled and
    // removed it between the first look and the moment the lock was obtained. The lock object
    // lives until the method returns, so the settling below also runs under it.
    if (!std::filesystem::exists(marker, ec)) return "OK";
    return SettlePaidMarker(marker, payment, SystemClock());
}

// Blocks for at least the given time; zero or a negative value returns at once.
void SleepingWaiter::WaitMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace tillora
