/*
 * Decides how a bill row is captioned, what may be done with it, which rows a filter keeps and
 * which dates a query covers. A row's iStatus drives the caption, action and payment kind, while
 * PayChannel alone drives the channel name and the filter. The functions share no state and can be
 * called in any order. Statuses 11 to 15 allow a refund and 21 to 25 count as refunded, so a new
 * status has to fit both the captions and these ranges.
 */
#include "settings_ui/bill_rules.h"

#include <cmath>

#include "payment/payment_code.h"
#include "util/amount_text.h"

namespace tillora {

std::string BillStatusCaption(int status) {
    switch (status) {
        case 0:
            return "未确认";
        case 11:
            return "支付宝";
        case 12:
            return "微信";
        case 13:
            return "哆啦宝";
        case 14:
            return "扫呗";
        case 21:
            return "支付宝-已退";
        case 22:
            return "微信-已退";
        case 23:
            return "哆啦宝-已退";
        case 24:
            return "扫呗-已退";
        default:
            return "";
    }
}

bool IsRefundedStatus(int status) {
    return status >= 21 && status <= 25;
}

bool BillRowActs(const BillRow& row) {
    return !row.OutTradeNo.empty() && !IsRefundedStatus(row.iStatus);
}

BillAction BillActionFor(int status) {
    if (status == 0) return BillAction::Check;
    if (status >= 11 && status <= 15) return BillAction::Refund;
    return BillAction::Closed;
}

int BillPayKind(int status) {
    return status == 11 ? kCodeAlipay : kCodeWeChat;
}

std::string BillChannelName(int payChannel) {
    if (payChannel == 0) return "微信";
    if (payChannel == 1) return "支付宝";
    return "未知";
}

std::string PlainAmountText(double amount) {
    // Rounding to whole fen first drops binary noise. 12.5 gives 1250 fen, so "12" and 50 cents,
    // written ".5"; -0.5 gives -50 fen with whole part "0", which is why the minus is added
    // separately at the end.
    const long long fen = std::llround(amount * 100);
    std::string text = std::to_string(std::llabs(fen) / 100);
    if (fen % 100 != 0) {
        const long long cents = std::llabs(fen) % 100;
        text += "." + std::to_string(cents / 10) + (cents % 10 ? std::to_string(cents % 10) : "");
    }
    return (fen < 0 ? "-" : "") + text;
}

std::vector<std::string> ReprintLines(const BillRow& row) {
    return {"SkTypeCn=" + BillChannelName(row.PayChannel),
            "SkAmount=" + PlainAmountText(row.PayAmt),
            "SkFlowNo=" + (row.TradeNo.empty() ? row.OutTradeNo : row.TradeNo),
            "SkOperDate=" + row.OperDate,
            "SkOrderNo=" + row.OutTradeNo,
            "SkReprint=Y"};
}

std::string RefundQuestion(const BillRow& row) {
    return std::string(kRefundQuestionText) + "\n退款金额 " + FormatAmountYuan(row.PayAmt) +
           " 元，订单号 " + row.OutTradeNo;
}

std::vector<BillRow> FilterBills(const std::vector<BillRow>& rows, const std::string& billType) {
    if (billType != "1" && billType != "2") return rows;
    // The combo keys run one ahead of the channel numbers: "1" selects channel 0 and "2" channel
    // 1.
    const int channel = billType == "1" ? 0 : 1;
    std::vector<BillRow> shown;
    for (const BillRow& row : rows) {
        if (row.PayChannel == channel) shown.push_back(row);
    }
    return shown;
}

std::string RangeBeginText(const std::string& date, const std::string& time) {
    return date + " " + time + ":00";
}

std::string RangeEndText(const std::string& date, const std::string& time) {
    // Second 59 takes in the whole last minute, so 10:15 to 10:15 covers 10:15:00 to 10:15:59.
    return date + " " + time + ":59";
}

DateRange QuickRangeDates(QuickRange range, std::chrono::year_month_day today) {
    // Days are subtracted on the serial day count, which carries over month and year ends: one day
    // before 2023-03-01 is 2023-02-28.
    const std::chrono::sys_days day{today};
    const auto before = [&](int days) {
        return std::chrono::year_month_day{day - std::chrono::days{days}};
    };
    switch (range) {
        case QuickRange::Yesterday:
            return {before(1), before(1)};
        case QuickRange::Last7:
            return {before(7), today};
        case QuickRange::Last30:
            return {before(30), today};
        case QuickRange::Today:
            break;
    }
    return {today, today};
}

}  // namespace tillora
