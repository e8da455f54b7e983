#include "settings_ui/bill_range.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "settings_ui/bill_pager.h"
#include "settings_ui/bill_rules.h"

namespace tillora {
namespace {

constexpr int kFetchAttempts = 3;
constexpr const char* kRangeMoving = "账单在读取期间不断变化，请稍后再试";

long long Fen(double yuan) {
    return std::llround(yuan * 100);
}

std::string YuanText(long long fen) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", fen < 0 ? "-" : "", std::llabs(fen) / 100,
                  std::llabs(fen) % 100);
    return text;
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// One pass over the pages; false when the rows read do not add up to the total.
bool FetchOnce(const BillPageFetch& fetch, int pageSize, WholeBillRange& range) {
    range.rows.clear();
    std::set<std::string> seen;
    int total = 0;
    for (int index = 0;; ++index) {
        std::vector<BillRow> page;
        const FlowListResult reply = fetch(page, index, pageSize);
        if (reply.status != "OK") {
            range.status = reply.status;
            return true;
        }
        total = reply.total;
        for (const BillRow& row : page) {
            if (row.OutTradeNo.empty() || seen.insert(row.OutTradeNo).second) {
                range.rows.push_back(row);
            }
        }
        if (page.empty() || index + 1 >= PagerPageCount(total, pageSize)) break;
    }
    range.status = "OK";
    return static_cast<int>(range.rows.size()) == total;
}

}  // namespace

WholeBillRange FetchWholeBillRange(const BillPageFetch& fetch, int pageSize) {
    WholeBillRange range;
    for (int attempt = 0; attempt < kFetchAttempts; ++attempt) {
        if (FetchOnce(fetch, pageSize, range)) return range;
    }
    range.status = kRangeMoving;
    range.rows.clear();
    return range;
}

WholeBillRange FetchWholeBillRange(const FlowListFunction& getFlowList, const std::string& userId,
                                   const std::string& begin, const std::string& end) {
    return FetchWholeBillRange(
        [&](std::vector<BillRow>& rows, int pageIndex, int pageSize) {
            return getFlowList(rows, userId, begin, end, pageIndex, pageSize);
        },
        kBillPageSize);
}

BillTotals BillTotalsOf(const std::vector<BillRow>& rows) {
    BillTotals totals;
    for (const BillRow& row : rows) {
        if (row.iStatus == 0) {
            ++totals.unconfirmed;
            continue;
        }
        ChannelTotal& channel = row.PayChannel == 1 ? totals.alipay : totals.weChat;
        ++channel.count;
        channel.fen += Fen(row.PayAmt);
        if (IsRefundedStatus(row.iStatus)) {
            ++totals.refunded.count;
            totals.refunded.fen += Fen(row.PayAmt);
        }
    }
    return totals;
}

std::string BillTotalsText(const BillTotals& totals) {
    const auto part = [](const char* name, const ChannelTotal& total) {
        return std::string(name) + " " + std::to_string(total.count) + "笔 " + YuanText(total.fen) +
               "元";
    };
    return "合计：" + part("微信", totals.weChat) + "  " + part("支付宝", totals.alipay) + "  " +
           part("已退", totals.refunded) + "  未确认 " + std::to_string(totals.unconfirmed) + "笔";
}

std::string BillsCsv(const std::vector<BillRow>& rows) {
    std::string csv = "\xEF\xBB\xBF时间,交易号,类型/状态,金额,打印,操作,渠道\r\n";
    for (const BillRow& row : rows) {
        const std::string fields[] = {
            row.OperDate, row.OutTradeNo, BillStatusCaption(row.iStatus), YuanText(Fen(row.PayAmt)),
            row.doPrint,  row.doReturn,   BillChannelName(row.PayChannel)};
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            csv += (i == 0 ? "" : ",") + CsvField(fields[i]);
        }
        csv += "\r\n";
    }
    return csv;
}

}  // namespace tillora
