#pragma once

#include <string>

#include "util/clock.h"

namespace tillora {

// A payment the server confirmed as paid.
struct SettledPayment {
    std::string payType;
    std::string dogNo;
    std::string outTradeNo;
    std::string serverTradeNo;
    std::string amount;          // the amount sent
    std::string receivedAmount;  // as the server reported it
};

// The day's journal of settled payments: OnlinePay/Settled_YYYYMMDD.txt.
std::string SettledJournalPath(const Clock& clock);

// Appends one line "time TAB payType TAB dogNo TAB outTradeNo TAB
// serverTradeNo TAB amount TAB receivedAmount" (CR LF) and flushes it to
// disk. TAB, CR, LF and other control characters in a value become blanks so
// no value can shift the fields. "OK" or the error text.
std::string AppendSettledPayment(const SettledPayment& payment, const Clock& clock);

// Records the paid payment in the journal, then deletes its marker. When the
// journal cannot be written the marker stays (the order keeps a trace) and
// the error text is answered; "OK" otherwise.
std::string SettlePaidMarker(const std::string& markerPath, const SettledPayment& payment,
                             const Clock& clock);

}  // namespace tillora
