#include "settings_ui/bill_range.h"

#include <cstdio>
#include <set>

#include "settings_ui/bill_pager.h"

namespace tillora {
namespace {

constexpr int kShiftAttempts = 3;
constexpr const char* kRangeMoving = "账单在读取期间不断变化，请稍后再试";

enum class Pass {
    Done,     // the range is read, or its failure is in the status
    Shifted,  // the rows did not add up: payments came or went meanwhile
    Refused,  // the first page was refused: maybe too large a page
    Capped,   // the server sent fewer rows than asked: read again at its size
};

// One pass over the pages at `pageSize`.
Pass FetchOnce(const BillPageFetch& fetch, int& pageSize, WholeBillRange& range) {
    range.rows.clear();
    std::set<std::string> seen;
    int firstTotal = -1;
    for (int index = 0;; ++index) {
        std::vector<BillRow> page;
        const FlowListResult reply = fetch(page, index, pageSize);
        range.status = reply.status;
        if (reply.status != "OK") return index == 0 && reply.refused ? Pass::Refused : Pass::Done;
        range.status = RangeCountProblem(reply.total);
        if (!range.status.empty()) return Pass::Done;
        range.status = "OK";
        if (firstTotal < 0) firstTotal = reply.total;
        if (reply.total != firstTotal) return Pass::Shifted;
        const int rows = static_cast<int>(page.size());
        if (index == 0 && rows > 0 && rows < pageSize && rows < reply.total) {
            pageSize = rows;
            return Pass::Capped;
        }
        for (const BillRow& row : page) {
            if (row.OutTradeNo.empty() || seen.insert(row.OutTradeNo).second) {
                range.rows.push_back(row);
            }
        }
        if (page.empty() || index + 1 >= PagerPageCount(reply.total, pageSize)) break;
    }
    return static_cast<int>(range.rows.size()) == firstTotal ? Pass::Done : Pass::Shifted;
}

// The next page size of the list below `pageSize`; 0 when none is left.
int SmallerPageSize(int pageSize) {
    for (const int size : kRangePageSizes) {
        if (size < pageSize) return size;
    }
    return 0;
}

std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace

std::string RangeCountProblem(int total) {
    if (total >= 0 && total <= kMaxRangeRecords) return {};
    return "服务器报告的账单记录数（" + std::to_string(total) + "）超出可读取的范围（最多 " +
           std::to_string(kMaxRangeRecords) + " 条），请缩小查询时间范围";
}

WholeBillRange FetchWholeBillRange(const BillPageFetch& fetch) {
    WholeBillRange range;
    int pageSize = kRangePageSizes[0];
    int shifts = 0;
    for (;;) {
        switch (FetchOnce(fetch, pageSize, range)) {
            case Pass::Done:
                if (range.status != "OK") range.rows.clear();
                return range;
            case Pass::Refused:
                pageSize = SmallerPageSize(pageSize);
                if (pageSize == 0) {
                    range.rows.clear();
                    return range;
                }
                break;
            case Pass::Capped:
                break;
            case Pass::Shifted:
                if (++shifts >= kShiftAttempts) {
                    range.status = kRangeMoving;
                    range.rows.clear();
                    return range;
                }
                break;
        }
    }
}

WholeBillRange FetchWholeBillRange(const FlowListFunction& getFlowList, const std::string& userId,
                                   const std::string& begin, const std::string& end) {
    return FetchWholeBillRange([&](std::vector<BillRow>& rows, int pageIndex, int pageSize) {
        return getFlowList(rows, userId, begin, end, pageIndex, pageSize);
    });
}

std::string RangeTimeText(const std::tm& local) {
    return std::to_string(local.tm_year + 1900) + "-" + TwoDigits(local.tm_mon + 1) + "-" +
           TwoDigits(local.tm_mday) + " " + TwoDigits(local.tm_hour) + ":" +
           TwoDigits(local.tm_min) + ":" + TwoDigits(local.tm_sec);
}

std::string SnapshotEnd(const std::string& end, const std::string& now) {
    // Both are "YYYY-MM-DD HH:MM:SS": their text order is their time order.
    return now < end ? now : end;
}

}  // namespace tillora
