/*
 * Turns bill rows into the text of a CSV export and builds the name for its file. The totals are
 * worked out first, and rows are written only when that succeeds. Header, bill lines and closing
 * total share one seven-column layout, and the cells below the header pass through CsvCell for
 * escaping.
 */
#include "settings_ui/bill_csv.h"

#include <algorithm>

#include "settings_ui/bill_rules.h"
#include "settings_ui/bill_totals.h"

namespace tillora {
namespace {

constexpr const char* kHeader = "时间,订单号,渠道交易号,渠道,状态,金额,实收";

std::string CsvLine(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i == 0 ? "" : ",") + CsvCell(cells[i]);
    return line + "\r\n";
}

std::string DayDigits(const std::string& rangeText) {
    // The first ten characters are the date, so 2026-12-17 00:00:00 gives 20261217.
    std::string day = rangeText.substr(0, 10);
    day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
    return day;
}

}  // namespace

std::string CsvCell(const std::string& text) {
    std::string cell = text;
    // The apostrophe goes in before the test for quoting, so =1,2 first becomes '=1,2 and is then
    // wrapped as "'=1,2".
    if (!cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string::npos) {
        cell.insert(0, "'");
    }
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (const char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

BillsCsvResult BillsCsv(const std::vector<BillRow>& rows) {
    const BillTotalsResult totals = BillTotalsOf(rows);
    // A failed total returns its status with empty text, so no half-written export comes out.
    if (totals.status != "OK") return {totals.status, {}};
    std::string csv = "\xEF\xBB\xBF" + std::string(kHeader) + "\r\n";
    for (const BillRow& row : rows) {
        const auto received = BillReceivedFen(row);
        csv += CsvLine({row.OperDate, row.OutTradeNo, row.TradeNo, BillChannelName(row.PayChannel),
                        BillStatusCaption(row.iStatus), YuanText(*BillFen(row.PayAmt)),
                        received ? YuanText(*received) : ""});
    }
    const BillTotals& t = totals.totals;
    // Seven cells in header order: the summary sentence sits under 渠道交易号, the paid and received
    // sums under 金额 and 实收.
    csv += CsvLine({"合计", "",
                    "确认 " + std::to_string(t.paid.count) + "笔，退款 " +
                        std::to_string(t.refunded.count) + "笔 " + YuanText(t.refunded.fen) +
                        "元，净收 " + YuanText(t.NetFen()) + "元，未确认 " +
                        std::to_string(t.unconfirmed.count) + "笔",
                    "", "", YuanText(t.paid.fen), YuanText(t.receivedFen)});
    return {"OK", csv};
}

std::string BillsCsvFileName(const std::string& begin, const std::string& end) {
    const std::string first = DayDigits(begin);
    const std::string last = DayDigits(end);
    return "账单_" + first + (last == first ? "" : "-" + last) + ".csv";
}

}  // namespace tillora
