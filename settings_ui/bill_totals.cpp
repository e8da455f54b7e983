/*
 * Adds up a list of bills in whole fen and words the sums as one line of text. BillTotalsOf
 * converts each amount through BillFen, sorts it by status into unconfirmed, paid or refunded, and
 * stops at the first amount it cannot use. Callers must check the status before reading the
 * totals, as BillTotalsText does.
 */
#include "settings_ui/bill_totals.h"

#include <cmath>
#include <cstdio>

#include "settings_ui/bill_rules.h"
#include "util/amount_text.h"

namespace tillora {
namespace {

std::string ShortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

}  // namespace

std::optional<std::int64_t> BillFen(double yuan) {
    // The range test comes before llround, whose result is unspecified for NaN or for values too
    // large for its type.
    if (!std::isfinite(yuan) || yuan < 0 || yuan * 100 > static_cast<double>(kMaxBillFen)) {
        return std::nullopt;
    }
    return std::llround(yuan * 100);
}

std::optional<std::int64_t> BillReceivedFen(const BillRow& row) {
    if (row.iStatus == 0) return std::nullopt;
    if (IsRefundedStatus(row.iStatus)) return 0;
    // A recorded amount that does not parse falls back to PayAmt instead of failing the bill.
    if (const auto received = ParseAmountCents(row.ReceivedAmount)) return *received;
    return BillFen(row.PayAmt);
}

BillTotalsResult BillTotalsOf(const std::vector<BillRow>& rows) {
    BillTotalsResult result;
    BillTotals& totals = result.totals;
    for (const BillRow& row : rows) {
        const auto fen = BillFen(row.PayAmt);
        const auto received = BillReceivedFen(row);
        if (!fen || (row.iStatus != 0 && !received)) {
            result.status = "账单金额无效（交易号 " + row.OutTradeNo + "，金额 " +
                            ShortNumber(row.PayAmt) + "），无法统计";
            // One bad bill voids the whole sum, so the totals gathered so far are cleared and no
            // partial figure gets out.
            result.totals = {};
            return result;
        }
        if (row.iStatus == 0) {
            totals.unconfirmed.Add(*fen);
            continue;
        }
        ChannelTotals& channel = totals.channels[row.PayChannel];
        channel.paid.Add(*fen);
        totals.paid.Add(*fen);
        // A refunded bill is counted in paid and again in refunded. Bills of 50.00 and a refunded
        // 20.00 give paid 70.00, refunded 20.00, net 50.00 and received 50.00.
        if (IsRefundedStatus(row.iStatus)) {
            channel.refunded.Add(*fen);
            totals.refunded.Add(*fen);
        }
        totals.receivedFen += *received;
    }
    result.status = "OK";
    return result;
}

std::string YuanText(std::int64_t fen) {
    return FormatAmountCents(fen);
}

std::string BillTotalsText(const BillTotalsResult& result) {
    if (result.status != "OK") return "合计：" + result.status;
    const BillTotals& t = result.totals;
    const auto counted = [](const char* name, const MoneyCount& money) {
        return std::string(name) + " " + std::to_string(money.count) + "笔 " + YuanText(money.fen) +
               "元";
    };
    return counted("合计", t.paid) + "  " + counted("退款", t.refunded) + "  净收 " +
           YuanText(t.NetFen()) + "元  实收 " + YuanText(t.receivedFen) + "元  " +
           counted("未确认", t.unconfirmed);
}

}  // namespace tillora
