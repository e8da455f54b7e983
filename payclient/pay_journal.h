#pragma once

#include <string>
#include <vector>

#include "util/clock.h"

namespace tillora {

// How the desk settled a payment, as its journal line says.
inline constexpr const char* kSettledPaid = "paid";
inline constexpr const char* kSettledCancelled = "cancelled";
inline constexpr const char* kSettledRefused = "refused";
inline constexpr const char* kSettledNeverReached = "never reached";

// A payment whose outcome the desk learned.
struct SettledPayment {
    std::string payType;
    std::string dogNo;
    std::string outTradeNo;
    std::string serverTradeNo;
    std::string amount;          // the amount sent
    std::string receivedAmount;  // as the server reported it
    std::string outcome = kSettledPaid;
    std::string time;  // "YYYY-MM-DD HH:MM:SS" of the line, when read back
};

// The day's journal of settled payments: OnlinePay/Settled_YYYYMMDD.txt.
std::string SettledJournalPath(const Clock& clock);

// Appends one line "time TAB payType TAB dogNo TAB outTradeNo TAB
// serverTradeNo TAB amount TAB receivedAmount TAB outcome" (CR LF) and
// flushes it to disk. TAB, CR, LF and other control characters in a value
// become blanks so no value can shift the fields. An order that already has
// a line (the desk died between its line and the marker's removal) gets no
// second one. "OK" or the error text.
std::string AppendSettledPayment(const SettledPayment& payment, const Clock& clock);

// Records the payment's outcome in the journal, then lets its marker go:
// deleted, or archived for an order the server never knew. When the journal
// cannot be written the marker stays (the order keeps a trace) and the error
// text is answered; "OK" otherwise.
std::string SettlePaidMarker(const std::string& markerPath, const SettledPayment& payment,
                             const Clock& clock);

// The lines of one journal file's text; lines of an earlier version (no
// outcome) were all paid. Lines of another shape are passed over.
std::vector<SettledPayment> ParseSettledJournal(const std::string& text);

// The journal lines of the last `days` days up to today, oldest first.
std::vector<SettledPayment> ReadSettledPayments(const Clock& clock, int days);

}  // namespace tillora
