/*
 * Lays out a day's bills as receipt lines, after checking through BillTotalsOf that they can be
 * added up. Each line has three tab-separated fields with the text last, apart from the separator
 * kRule. The rows are taken as given: BuildDaySlip does not filter them by day, so the caller must
 * pass the bills of that day.
 */
#include "settings_ui/day_slip.h"

#include <algorithm>
#include <chrono>

#include "settings_ui/bill_rules.h"
#include "settings_ui/bill_totals.h"

namespace tillora {
namespace {

constexpr const char* kRule = "9\tS\t*";

std::string Line(const std::string& text) {
    return "9\tL\t" + text;
}

std::string Counted(const MoneyCount& money) {
    return std::to_string(money.count) + "笔 " + YuanText(money.fen);
}

// The time of day of a bill time "YYYY-MM-DD HH:MM:SS" on `day`; the whole
// text when it is written otherwise.
std::string TimeOfDay(const std::string& operDate, const std::string& day) {
    // The prefix test includes the blank after the date, so the time starts at index 11:
    // "2024-05-01 09:30:00" gives "09:30:00". A bill of another day keeps its full text, which
    // makes it visible in the span.
    if (operDate.size() == 19 && operDate.rfind(day + " ", 0) == 0) return operDate.substr(11);
    return operDate;
}

std::string SpanText(const std::vector<BillRow>& rows, const std::string& day) {
    if (rows.empty()) return "无交易";
    // Comparing as text gives time order because the fields run from year to second at fixed
    // width. The rows need not be sorted.
    const auto [first, last] = std::minmax_element(
        rows.begin(), rows.end(),
        [](const BillRow& a, const BillRow& b) { return a.OperDate < b.OperDate; });
    return TimeOfDay(first->OperDate, day) + " 至 " + TimeOfDay(last->OperDate, day);
}

}  // namespace

bool IsDayText(const std::string& day) {
    // The length is tested first so that the indexing stays in bounds, and the digit loop ensures
    // that stoi cannot throw.
    if (day.size() != 10 || day[4] != '-' || day[7] != '-') return false;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (day[i] < '0' || day[i] > '9') return false;
    }
    const std::chrono::year_month_day date{
        std::chrono::year{std::stoi(day.substr(0, 4))},
        std::chrono::month{unsigned(std::stoi(day.substr(5, 2)))},
        std::chrono::day{unsigned(std::stoi(day.substr(8, 2)))}};
    // Rejects dates that are well written but do not exist, such as 2023-02-29.
    return date.ok();
}

DaySlip BuildDaySlip(const std::vector<BillRow>& rows, const std::string& day,
                     const std::string& storeName, const std::string& printedAt) {
    const BillTotalsResult result = BillTotalsOf(rows);
    if (result.status != "OK") return {result.status, {}};
    const BillTotals& totals = result.totals;
    std::vector<std::string> lines = {"12\tC\t" + storeName, "12\tC\t日结单", Line("日期:" + day),
                                      Line("时段:" + SpanText(rows, day)), kRule};
    // WeChat Pay and Alipay always, other channels when they have bills.
    std::map<int, ChannelTotals> channels = totals.channels;
    // try_emplace adds a zero entry only where the channel is missing and leaves existing sums
    // alone. The map's order then prints channel 0 before 1.
    channels.try_emplace(0);
    channels.try_emplace(1);
    for (const auto& [channel, sums] : channels) {
        lines.push_back(Line(BillChannelName(channel) + " " + Counted(sums.paid)));
        lines.push_back(
            Line("  退款 " + Counted(sums.refunded) + "  净收 " + YuanText(sums.NetFen())));
    }
    lines.push_back(kRule);
    lines.push_back(Line("合计:" + Counted(totals.paid)));
    lines.push_back(Line("退款:" + Counted(totals.refunded)));
    lines.push_back(Line("净收:" + YuanText(totals.NetFen())));
    lines.push_back(Line("实收:" + YuanText(totals.receivedFen)));
    lines.push_back(Line("未确认:" + Counted(totals.unconfirmed)));
    lines.push_back(kRule);
    lines.push_back(Line("打印时间:" + printedAt));
    return {"OK", lines};
}

}  // namespace tillora
