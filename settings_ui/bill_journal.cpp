#include "settings_ui/bill_journal.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "payclient/ascii_case.h"
#include "util/amount_text.h"
#include "util/file_read.h"

namespace tillora {
namespace {

constexpr std::uintmax_t kLargestJournal = 16u << 20;
constexpr int kLargestDaySpan = 400;

// Fields of a journal line: time, pay type, dog number, order number,
// trade number, amount, received amount.
enum JournalField { kOrderNo = 3, kTradeNo = 4, kReceived = 6, kFieldCount = 7 };

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

std::optional<std::chrono::sys_days> DayOf(const std::string& rangeText) {
    if (rangeText.size() < 10) return std::nullopt;
    try {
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

bool IsReadableJournal(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    return !ec && std::filesystem::is_regular_file(status) &&
           std::filesystem::file_size(path, ec) <= kLargestJournal && !ec;
}

}  // namespace

std::map<std::string, JournalDetails> ReadJournalDetails(const std::string& journalText) {
    std::map<std::string, JournalDetails> details;
    std::size_t start = 0;
    while (start < journalText.size()) {
        std::size_t end = journalText.find('\n', start);
        if (end == std::string::npos) end = journalText.size();
        std::string line = journalText.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> fields = SplitTabs(line);
        if (fields.size() < kFieldCount || fields[kOrderNo].empty()) continue;
        details[AsciiLower(fields[kOrderNo])] = {
            fields[kTradeNo], NormaliseAmountText(fields[kReceived]).value_or("")};
    }
    return details;
}

void AddJournalDetails(std::vector<BillRow>& rows, const std::string& payFolder,
                       const std::string& begin, const std::string& end) {
    const auto first = DayOf(begin);
    const auto last = DayOf(end);
    if (!first || !last || *last < *first || (*last - *first).count() > kLargestDaySpan) return;
    std::map<std::string, JournalDetails> details;
    for (auto day = *first; day <= *last; day += std::chrono::days{1}) {
        const std::filesystem::path path = std::filesystem::path(payFolder) / JournalName(day);
        std::string text;
        std::string error;
        if (!IsReadableJournal(path) || !ReadFileBytes(path.string(), text, error)) continue;
        details.merge(ReadJournalDetails(text));
    }
    for (BillRow& row : rows) {
        const auto it = details.find(AsciiLower(row.OutTradeNo));
        if (it == details.end()) continue;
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
