#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "settings/account_api.h"

namespace tillora {

// One page of the bill list (GetFlowList with the user and range bound).
using BillPageFetch =
    std::function<FlowListResult(std::vector<BillRow>& rows, int pageIndex, int pageSize)>;

struct WholeBillRange {
    std::string status;  // "OK" or the message to show
    std::vector<BillRow> rows;
};

// Page sizes asked for when reading a whole range, largest first: the
// account server refuses a page larger than it allows, and the next one is
// tried; the bill page's own size always goes.
inline constexpr int kRangePageSizes[] = {1000, 100, 50, 10};

// A range that cannot be real is refused rather than read for ever: more
// than 10,000 pages of the bill page's ten rows.
inline constexpr int kMaxRangeRecords = 100000;
// "" when `total` records can be read, else the message to show.
std::string RangeCountProblem(int total);

// Every row of the range, page after page, in pages as large as the server
// allows (a server that sends fewer rows than asked is read at its size).
// Payments made meanwhile shift the pages (newest first), so rows are taken
// once by trade number and the fetch starts over when the count read does
// not match the server's total.
WholeBillRange FetchWholeBillRange(const BillPageFetch& fetch);

// The same for the account's range through a GetFlowList-shaped function.
using FlowListFunction = std::function<FlowListResult(
    std::vector<BillRow>& rows, const std::string& userId, const std::string& begin,
    const std::string& end, int pageIndex, int pageSize)>;
WholeBillRange FetchWholeBillRange(const FlowListFunction& getFlowList, const std::string& userId,
                                   const std::string& begin, const std::string& end);

// "YYYY-MM-DD HH:MM:SS" of a local time.
std::string RangeTimeText(const std::tm& local);
// The end of a range as it is read: never later than `now` (the moment the
// query starts, as "YYYY-MM-DD HH:MM:SS"), so payments that arrive while the
// pages are read stay out of it and the totals stay those of one moment.
std::string SnapshotEnd(const std::string& end, const std::string& now);

}  // namespace tillora
