/*
 * Reads bills for a time range and prints them as one page, as the whole range with totals and an
 * optional CSV file, or as a day's slip. RunBills decides which form the options describe and
 * refuses mixtures before any settings are loaded or bills requested. RunAll and RunDaySlip share
 * ReadRange, while RunPage asks for a single page directly. A status travels with the data through
 * each step and becomes the exit code at the end.
 */
#include "cli/commands_bills.h"

#include <chrono>
#include <iostream>

#include "cli/cli_command.h"
#include "payclient/pay_marker.h"
#include "print/receipt_layout.h"
#include "settings/account_api.h"
#include "settings_ui/bill_csv.h"
#include "settings_ui/bill_journal.h"
#include "settings_ui/bill_range.h"
#include "settings_ui/bill_rules.h"
#include "settings_ui/bill_totals.h"
#include "settings_ui/day_slip.h"
#include "util/amount_text.h"
#include "util/clock.h"
#include "util/file_write.h"
#include "util/number_text.h"

namespace tillora::cli {
namespace {

constexpr const char* kUsage =
    "usage: bills --begin \"YYYY-MM-DD HH:MM:SS\" --end \"...\" [--page N | --all [--csv FILE]]\n"
    "       bills --day YYYY-MM-DD --slip";

// The reason goes to stderr here; callers print their own status line on stdout beforehand.
int StatusExit(const std::string& status) {
    if (status != "OK") std::cerr << status << '\n';
    return status == "OK" ? kExitOk : kExitFailure;
}

std::string NowText() {
    return RangeTimeText(LocalTime(std::chrono::system_clock::now()));
}

// "row=OperDate|OutTradeNo|iStatus|PayAmt|doPrint|doReturn|PayChannel".
void PrintBillRow(const BillRow& row) {
    PrintValue("row", row.OperDate + "|" + row.OutTradeNo + "|" + std::to_string(row.iStatus) +
                          "|" + FormatAmountYuan(row.PayAmt) + "|" + row.doPrint + "|" +
                          row.doReturn + "|" + std::to_string(row.PayChannel));
}

// Every bill of the range up to now, with what the desk's journal adds.
WholeBillRange ReadRange(const Settings& settings, const std::string& begin,
                         const std::string& end) {
    // SnapshotEnd gets the current time along with the asked end, so the range read is settled
    // once, before the pages are fetched.
    return ReadBillRange(GetFlowList, settings.UserId, begin, SnapshotEnd(end, NowText()),
                         PayFolderPath());
}

int RunPage(const Options& options) {
    // Page numbers start at 0, which is also what a missing --page means.
    const std::string page = options.count("page") ? options.at("page") : "0";
    // The text is checked before std::stoi because stoi throws on text that is not a number.
    if (!IsIntStr(page) || std::stoi(page) < 0) return UsageError(kUsage);
    Settings settings;
    if (!LoadSettingsOrReport(settings)) return kExitFailure;
    std::vector<BillRow> rows;
    const FlowListResult result = GetFlowList(rows, settings.UserId, options.at("begin"),
                                              options.at("end"), std::stoi(page), kBillPageSize);
    // Status and total are printed for a failed request too, so the output keeps its keys and only
    // the exit code and status differ.
    PrintValue("status", result.status);
    PrintValue("total", std::to_string(result.total));
    for (const BillRow& row : rows) PrintBillRow(row);
    return StatusExit(result.status);
}

int RunAll(const Options& options) {
    Settings settings;
    if (!LoadSettingsOrReport(settings)) return kExitFailure;
    const WholeBillRange range = ReadRange(settings, options.at("begin"), options.at("end"));
    const BillTotalsResult totals = BillTotalsOf(range.rows);
    // The first failure wins: a failed read hides the status of totals worked out from its rows.
    std::string status = range.status == "OK" ? totals.status : range.status;
    // The file is written only when both the read and the totals succeeded, so a failed read does
    // not replace an earlier export. From here status also carries a CSV or write failure.
    if (status == "OK" && options.count("csv")) {
        const BillsCsvResult csv = BillsCsv(range.rows);
        status = csv.status == "OK" ? WriteFileDurably(options.at("csv"), csv.text) : csv.status;
    }
    PrintValue("status", status);
    PrintValue("total", std::to_string(range.rows.size()));
    PrintValue("totals", BillTotalsText(totals));
    // Rows are printed whatever the status, so after a failure the list holds what range.rows
    // contains and may not be the full range.
    for (const BillRow& row : range.rows) PrintBillRow(row);
    return StatusExit(status);
}

// The slip as the receipt printer lays it out on the configured paper.
int RunDaySlip(const std::string& day) {
    Settings settings;
    if (!LoadSettingsOrReport(settings)) return kExitFailure;
    // Both ends belong to the same day: 2024-05-01 runs from "2024-05-01 00:00:00" to "2024-05-01
    // 23:59:59".
    const WholeBillRange range = ReadRange(settings, day + " 00:00:00", day + " 23:59:59");
    // A failed read gives a slip with no lines, so the loop below prints nothing and only the
    // status appears.
    const DaySlip slip = range.status == "OK"
                             ? BuildDaySlip(range.rows, day, settings.StoreName, NowText())
                             : DaySlip{range.status, {}};
    const int paperWidth = ReceiptPaperWidth(settings.PrtDrvPaperSize);
    for (const std::string& line : slip.lines) {
        std::cout << LayoutReceiptText(*ParseReceiptLine(line), paperWidth) << '\n';
    }
    PrintValue("status", slip.status);
    return StatusExit(slip.status);
}

}  // namespace

int RunBills(const std::vector<std::string>& args) {
    // No option is listed as required, because the slip form and the range form need different
    // ones; the checks below do that work.
    const auto options =
        ParseOptions(args, {}, {"begin", "end", "page", "csv", "day"}, {"all", "slip"});
    if (!options) return UsageError(kUsage);
    const auto has = [&](const char* name) { return options->count(name) != 0; };
    if (has("day") || has("slip")) {
        // Each of --day and --slip needs the other. The size test shuts out everything else: the
        // pair makes 2 entries, and adding --all makes 3.
        if (!has("day") || !has("slip") || options->size() != 2) return UsageError(kUsage);
        if (!IsDayText(options->at("day"))) return UsageError(kUsage);
        return RunDaySlip(options->at("day"));
    }
    // A CSV holds the whole range, so it needs --all, and a page number makes no sense together
    // with --all.
    if (!has("begin") || !has("end") || (has("csv") && !has("all")) ||
        (has("page") && has("all"))) {
        return UsageError(kUsage);
    }
    return has("all") ? RunAll(*options) : RunPage(*options);
}

}  // namespace tillora::cli
