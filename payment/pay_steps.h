#pragma once

#include <string>

#include "payclient/pay_journal.h"
#include "payclient/pay_operations.h"
#include "payclient/pay_url.h"

namespace tillora {

// The pay-server operations the payment runner and the check dialog call, so
// their decisions can be tested without a server. PayClientSteps is the real
// one.
class PaySteps {
public:
    virtual ~PaySteps() = default;
    virtual PayBarCodeResult BarCode(const PayEndpoints& urls, const std::string& markerTag,
                                     const std::string& payType, const std::string& storeId,
                                     const std::string& storeName, const std::string& dogNo,
                                     const std::string& posNo, const std::string& outTradeNo,
                                     const std::string& customerCode, const std::string& total) = 0;
    virtual PayQueryResult Query(const PayEndpoints& urls, const std::string& payType,
                                 const std::string& dogNo, const std::string& posNo,
                                 const std::string& oldTradeNo, bool prefixFlag,
                                 std::string& serverTradeNo) = 0;
    virtual std::string Refund(const PayEndpoints& urls, const std::string& payType,
                               const std::string& dogNo, const std::string& posNo,
                               const std::string& oldTradeNo, const std::string& serverTradeNo,
                               const std::string& amount) = 0;
    virtual std::string Cancel(const PayEndpoints& urls, const std::string& payType,
                               const std::string& dogNo, const std::string& oldTradeNo,
                               const std::string& serverTradeNo) = 0;
    // Records the paid payment in the settled-payment journal, then deletes
    // its in-flight marker; "OK" or why the record (and so the marker) stayed.
    virtual std::string SettleMarker(const std::string& markerTag,
                                     const SettledPayment& payment) = 0;
    // A reply named the server's order number of the in-flight payment:
    // recovery names the order by it from now on.
    virtual void NoteServerTradeNo(const std::string& /*markerTag*/, const std::string& /*payType*/,
                                   const std::string& /*dogNo*/, const std::string& /*outTradeNo*/,
                                   const std::string& /*serverTradeNo*/) {}
    // A check found the order paid: when a marker of it is open and its
    // payment is not running, it is journalled and the marker goes. "OK",
    // or why the marker stayed.
    virtual std::string SettleCheckedOrder(const SettledPayment& /*payment*/) { return "OK"; }
};

// The pay server client of payclient/, with its default transport.
class PayClientSteps : public PaySteps {
public:
    PayBarCodeResult BarCode(const PayEndpoints& urls, const std::string& markerTag,
                             const std::string& payType, const std::string& storeId,
                             const std::string& storeName, const std::string& dogNo,
                             const std::string& posNo, const std::string& outTradeNo,
                             const std::string& customerCode, const std::string& total) override;
    PayQueryResult Query(const PayEndpoints& urls, const std::string& payType,
                         const std::string& dogNo, const std::string& posNo,
                         const std::string& oldTradeNo, bool prefixFlag,
                         std::string& serverTradeNo) override;
    std::string Refund(const PayEndpoints& urls, const std::string& payType,
                       const std::string& dogNo, const std::string& posNo,
                       const std::string& oldTradeNo, const std::string& serverTradeNo,
                       const std::string& amount) override;
    std::string Cancel(const PayEndpoints& urls, const std::string& payType,
                       const std::string& dogNo, const std::string& oldTradeNo,
                       const std::string& serverTradeNo) override;
    std::string SettleMarker(const std::string& markerTag, const SettledPayment& payment) override;
    void NoteServerTradeNo(const std::string& markerTag, const std::string& payType,
                           const std::string& dogNo, const std::string& outTradeNo,
                           const std::string& serverTradeNo) override;
    std::string SettleCheckedOrder(const SettledPayment& payment) override;
};

// Blocks the calling thread between polling passes; tests record instead.
class PollWaiter {
public:
    virtual ~PollWaiter() = default;
    virtual void WaitMs(int ms) = 0;
};

// Sleeps on the steady clock.
class SleepingWaiter : public PollWaiter {
public:
    void WaitMs(int ms) override;
};

}  // namespace tillora
