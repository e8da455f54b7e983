#pragma once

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

// Every row of the range, page after page. Payments made meanwhile shift
// the pages (newest first), so rows are taken once by trade number and the
// fetch starts over when the count read does not match the server's total.
WholeBillRange FetchWholeBillRange(const BillPageFetch& fetch, int pageSize);

// The same for the account's range through a GetFlowList-shaped function,
// ten rows a request as the bill page asks for them.
using FlowListFunction = std::function<FlowListResult(
    std::vector<BillRow>& rows, const std::string& userId, const std::string& begin,
    const std::string& end, int pageIndex, int pageSize)>;
WholeBillRange FetchWholeBillRange(const FlowListFunction& getFlowList, const std::string& userId,
                                   const std::string& begin, const std::string& end);

// Sums in fen, so no rounding creeps in.
struct ChannelTotal {
    int count = 0;
    long long fen = 0;
};
struct BillTotals {
    ChannelTotal weChat;  // confirmed payments (refunded ones included)
    ChannelTotal alipay;
    ChannelTotal refunded;  // of those, the refunded ones
    int unconfirmed = 0;
};
BillTotals BillTotalsOf(const std::vector<BillRow>& rows);
// "合计：微信 3笔 30.00元  支付宝 ...  已退 1笔 10.00元  未确认 0笔".
std::string BillTotalsText(const BillTotals& totals);

// The rows as CSV for a spreadsheet: UTF-8 with a byte-order mark, CR LF,
// the grid's columns (时间, 交易号, 类型/状态, 金额, 打印, 操作) and 渠道.
std::string BillsCsv(const std::vector<BillRow>& rows);

}  // namespace tillora
