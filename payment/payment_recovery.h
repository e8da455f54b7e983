#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "payclient/pay_journal.h"
#include "payment/pay_steps.h"
#include "util/clock.h"

namespace tillora {

// A barcode payment whose marker is still in OnlinePay: its outcome was
// never settled at the desk.
struct UnsettledPayment {
    std::string markerPath;
    std::string dogNo;  // as in the marker's name
    std::string outTradeNo;
    std::string customerCode;
    std::string total;
    std::chrono::system_clock::time_point startedAt;  // the marker's last write
};

// The markers of the program folder, oldest first; files that are not a
// readable barcode marker are left out.
std::vector<UnsettledPayment> ListUnsettledPayments();

enum class RecoveryOutcome {
    Paid,          // the server has the money: reported and the marker removed
    Cancelled,     // not paid: cancelled at the server, marker removed
    NeverReached,  // the server never knew the order, long past any delivery
    Unknown,       // no answer that settles it: left for the next round
    Skipped,       // running (locked) or too recent: not touched
};

struct RecoveryResult {
    UnsettledPayment payment;
    RecoveryOutcome outcome = RecoveryOutcome::Unknown;
    std::string amount;    // paid: the order amount the server holds
    std::string received;  // paid: the amount received
    std::string detail;    // the server's or transport's last word
};

struct RecoveryOptions {
    std::string netPay;  // the payment channel setting that chose the pay type
    std::string posNo = "SK";
    std::chrono::seconds minAge{120};         // younger markers may still be running
    std::chrono::seconds unknownAfter{1800};  // "no such trade" then means never sent
    std::chrono::seconds roundLimit{60};      // no marker is started past this
};

// Settles one payment through the pay server, at the endpoint its payment
// went to and naming the order as the protocol does (the server's number
// once known, else the BarCode's cuid): paid → Paid; unpaid → cancelled as
// the check dialog's cancel does; a cancel refused because the order was
// paid meanwhile → Paid; an order both query and cancel deny, once older
// than `unknownAfter` → NeverReached (its marker archived). The outcome is
// journalled before the marker goes; when that fails the payment stays
// Unknown with the reason. The payment's lock is held throughout.
RecoveryResult RecoverPayment(const UnsettledPayment& payment, const RecoveryOptions& options,
                              PaySteps& steps, const Clock& clock = SystemClock());

// ListUnsettledPayments, each recovered in turn; every outcome is logged
// (a marker the server did not answer for once a day). After `roundLimit`,
// or once the server could not be reached, the rest are left Unknown.
std::vector<RecoveryResult> RecoverPayments(const RecoveryOptions& options, PaySteps& steps,
                                            const Clock& clock = SystemClock());

// The paid payments of the settled-payment journal of the last week, one a
// order, oldest first: those the desk learned were paid, also when it died
// before telling the cashier.
std::vector<SettledPayment> JournalledPaidPayments(const Clock& clock = SystemClock());

// "已付款", "已撤销", "服务器无此交易", "未确认", "正在进行" for the outcome.
std::string RecoveryOutcomeText(RecoveryOutcome outcome);
// "YYYY-MM-DD HH:MM:SS" local time of the payment's start.
std::string PaymentTimeText(const UnsettledPayment& payment);

// The receipt request ("name=value" lines) of a payment recovery found paid:
// the amount sent, the desk's order number, the time the payment started.
std::vector<std::string> RecoveredReceiptRequest(const RecoveryResult& result);

}  // namespace tillora
