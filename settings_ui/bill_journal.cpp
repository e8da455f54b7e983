/*
 * Adds to fetched bills what the desk's daily journal files record about the same orders.
 * ReadBillRange fetches the range, then AddJournalDetails reads one file per day, gathers the
 * entries in a map keyed by lower-case order number and copies them into the matching rows.
 * Unusable dates or files are not reported: the status stays that of the fetch, and rows without a
 * match stay as they were.
 */
#include "settings_ui/bill_journal.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "payclient/ascii_case.h"
#include "payclient/pay_journal.h"
#include "util/amount_text.h"
#include "util/file_path.h"
#include "util/file_read.h"

namespace tillora {
namespace {

constexpr std::size_t kLargestJournal = 16u << 20;
constexpr int kLargestDaySpan = 400;

std::optional<std::chrono::sys_days> DayOf(const std::string& rangeText) {
    if (rangeText.size() < 10) return std::nullopt;
    try {
        // std::stoi throws on text that does not start with a number, and ok() rejects dates such
        // as 30 February; both cases end in nullopt.
        const std::chrono::year_month_day day{
            std::chrono::year{std::stoi(rangeText.substr(0, 4))},
            std::chrono::month{static_cast<unsigned>(std::stoi(rangeText.substr(5, 2)))},
            std::chrono::day{static_cast<unsigned>(std::stoi(rangeText.substr(8, 2)))}};
        if (day.ok()) return std::chrono::sys_days{day};
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::string JournalName(std::chrono::sys_days day) {
    const std::chrono::year_month_day date{day};
    char name[32];
    std::snprintf(name, sizeof name, "Settled_%04d%02u%02u.txt", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return name;
}

}  // namespace

std::map<std::string, JournalDetails> ReadJournalDetails(const std::string& journalText) {
    std::map<std::string, JournalDetails> details;
    for (const SettledPayment& payment : ParseSettledJournal(journalText)) {
        // Cancelled and never-reached orders carry no trade of the server's.
        if (payment.outcome != kSettledPaid || payment.outTradeNo.empty()) continue;
        // Assignment overwrites, so the last paid line for an order number in a file wins. An
        // amount that cannot be normalised is stored as an empty text.
        details[AsciiLower(payment.outTradeNo)] = {
            payment.serverTradeNo, NormaliseAmountText(payment.receivedAmount).value_or("")};
    }
    return details;
}

void AddJournalDetails(std::vector<BillRow>& rows, const std::string& payFolder,
                       const std::string& begin, const std::string& end) {
    const auto first = DayOf(begin);
    const auto last = DayOf(end);
    // The limit applies to the difference between the two days, so 400 allows at most 401 files to
    // be tried.
    if (!first || !last || *last < *first || (*last - *first).count() > kLargestDaySpan) return;
    std::map<std::string, JournalDetails> details;
    for (auto day = *first; day <= *last; day += std::chrono::days{1}) {
        const std::filesystem::path path = FilePath(payFolder) / JournalName(day);
        std::string text;
        std::string error;
        if (!ReadSmallFile(PathText(path), kLargestJournal, text, error)) continue;
        // merge keeps entries that are already present, so when an order number occurs in the
        // files of two days, the earlier day wins.
        details.merge(ReadJournalDetails(text));
    }
    for (BillRow& row : rows) {
        const auto it = details.find(AsciiLower(row.OutTradeNo));
        if (it == details.end()) continue;
        // A match replaces both fields, even when the journal's received amount is empty.
        row.TradeNo = it->second.tradeNo;
        row.ReceivedAmount = it->second.receivedAmount;
    }
}

WholeBillRange ReadBillRange(const FlowListFunction& getFlowList, const std::string& userId,
                             const std::string& begin, const std::string& end,
                             const std::string& payFolder) {
    WholeBillRange range = FetchWholeBillRange(getFlowList, userId, begin, end);
    AddJournalDetails(range.rows, payFolder, begin, end);
    return range;
}

}  // namespace tillora
