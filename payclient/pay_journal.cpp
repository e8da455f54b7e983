/*
 * Keeps settled payments as tab-separated lines in one text file per local day, and the files are
 * the only state. Writing runs from SettlePaidMarker through AppendSettledPayment, which first
 * reads recent days back to look for the same order. Reading builds the day paths, loads each file
 * whole and parses its lines. The journal line must be written before the marker goes, so that a
 * stop between the two leaves both behind rather than neither.
 */
#include "payclient/pay_journal.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "payclient/pay_marker.h"
#include "util/file_path.h"
#include "util/file_read.h"
#include "util/file_write.h"

namespace tillora {
namespace {

// A journal holds a day's payments: far below this, and a file past it is
// not a journal this desk wrote.
constexpr std::size_t kJournalLimit = 16 * 1024 * 1024;
// How far back a journal is searched for an order's earlier line.
constexpr int kDuplicateSearchDays = 7;

// The comparison is unsigned because UTF-8 bytes of 0x80 and above can be negative as plain char
// and would be blanked too.
std::string JournalField(std::string value) {
    for (char& c : value) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    return value;
}

std::string DayStamp(const std::tm& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

std::string TimeStamp(const std::tm& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// Empty fields are kept so that positions hold: "a", TAB, TAB, "b" gives three fields, and an
// empty line gives one empty field.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type from = 0;
    for (;;) {
        const auto tab = line.find('\t', from);
        // Without a further tab the count is larger than what is left, and substr stops at the end
        // of the line.
        fields.push_back(line.substr(from, tab - from));
        if (tab == std::string::npos) return fields;
        from = tab + 1;
    }
}

void ReadJournal(const std::string& path, std::vector<SettledPayment>& payments) {
    std::string text;
    std::string error;
    // A day that cannot be read adds nothing, and the other days are still read.
    if (!ReadSmallFile(path, kJournalLimit, text, error)) return;
    for (SettledPayment& payment : ParseSettledJournal(text))
        payments.push_back(std::move(payment));
}

std::vector<std::string> JournalPaths(const Clock& clock, int days) {
    std::vector<std::string> paths;
    // Read once, so that all paths count back from the same moment. With days = 3 they run from
    // two days ago to today; zero gives none.
    const auto now = clock.Now();
    for (int back = days - 1; back >= 0; --back) {
        const std::tm t = LocalTime(now - std::chrono::hours(24) * back);
        paths.push_back(PayFolderPath() + "Settled_" + DayStamp(t) + ".txt");
    }
    return paths;
}

bool AlreadyJournalled(const SettledPayment& payment, const Clock& clock) {
    for (const SettledPayment& earlier : ReadSettledPayments(clock, kDuplicateSearchDays)) {
        // Stored values were cleaned on writing, so the new ones are cleaned the same way before
        // comparing; a raw tab would never match its stored blank. The outcome plays no part in
        // the match.
        if (earlier.outTradeNo == JournalField(payment.outTradeNo) &&
            earlier.dogNo == JournalField(payment.dogNo)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string SettledJournalPath(const Clock& clock) {
    const std::tm t = LocalTime(clock.Now());
    return PayFolderPath() + "Settled_" + DayStamp(t) + ".txt";
}

std::string AppendSettledPayment(const SettledPayment& payment, const Clock& clock) {
    const std::string path = SettledJournalPath(clock);
    std::error_code ec;
    std::filesystem::create_directories(FilePath(path).parent_path(), ec);
    if (ec) return "无法创建目录：" + PathText(FilePath(path).parent_path());
    // A repeat counts as success, which lets SettlePaidMarker go on and clear a marker left from
    // an earlier run.
    if (AlreadyJournalled(payment, clock)) return "OK";
    const std::tm t = LocalTime(clock.Now());
    std::string line = TimeStamp(t);
    for (const std::string* value :
         {&payment.payType, &payment.dogNo, &payment.outTradeNo, &payment.serverTradeNo,
          &payment.amount, &payment.receivedAmount, &payment.outcome}) {
        line += '\t' + JournalField(*value);
    }
    return AppendFileDurably(path, line + "\r\n");
}

std::string SettlePaidMarker(const std::string& markerPath, const SettledPayment& payment,
                             const Clock& clock) {
    const std::string journaled = AppendSettledPayment(payment, clock);
    if (journaled != "OK") return "付款记录无法写入，付款标记已保留：" + journaled;
    if (payment.outcome == kSettledNeverReached) return ArchivePayMarker(markerPath);
    RemovePayMarker(markerPath);
    return "OK";
}

std::vector<SettledPayment> ParseSettledJournal(const std::string& text) {
    std::vector<SettledPayment> payments;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // getline cuts at LF only, so the CR of the written line end would otherwise stay in the
        // last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> f = SplitTabs(line);
        if (f.size() != 7 && f.size() != 8) continue;
        // The time is first in the line but last in SettledPayment, so f[0] closes the list; this
        // order must follow the struct's members.
        payments.push_back(
            {f[1], f[2], f[3], f[4], f[5], f[6], f.size() == 8 ? f[7] : kSettledPaid, f[0]});
    }
    return payments;
}

std::vector<SettledPayment> ReadSettledPayments(const Clock& clock, int days) {
    std::vector<SettledPayment> payments;
    for (const std::string& path : JournalPaths(clock, days)) ReadJournal(path, payments);
    return payments;
}

}  // namespace tillora
