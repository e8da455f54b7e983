#pragma once

#include <string>
#include <vector>

#include "settings/account_api.h"

namespace tillora {

// True for a real date written "YYYY-MM-DD".
bool IsDayText(const std::string& day);

struct DaySlip {
    std::string status;              // "OK" or why the bills cannot be added up
    std::vector<std::string> lines;  // in the receipt line format
};

// The day's takings slip (日结单) from the bills of `day`: the store, the day
// and the span from its first to its last bill, then per channel the count,
// amount, refunds and net, and the day's 合计, 退款, 净收, 实收 and 未确认.
DaySlip BuildDaySlip(const std::vector<BillRow>& rows, const std::string& day,
                     const std::string& storeName, const std::string& printedAt);

}  // namespace tillora
