#include "cli/commands_bills.h"

#include <iostream>

#include "settings_ui/bill_range.h"
#include "util/amount_text.h"
#include "util/file_write.h"

namespace tillora::cli {

void PrintBillRow(const BillRow& row) {
    PrintValue("row", row.OperDate + "|" + row.OutTradeNo + "|" + std::to_string(row.iStatus) +
                          "|" + FormatAmountYuan(row.PayAmt) + "|" + row.doPrint + "|" +
                          row.doReturn + "|" + std::to_string(row.PayChannel));
}

int RunAllBills(const Options& options) {
    Settings settings;
    if (!LoadSettingsOrReport(settings)) return kExitFailure;
    const WholeBillRange range =
        FetchWholeBillRange(GetFlowList, settings.UserId, options.at("begin"), options.at("end"));
    std::string status = range.status;
    if (status == "OK" && options.count("csv")) {
        status = WriteFileDurably(options.at("csv"), BillsCsv(range.rows));
    }
    PrintValue("status", status);
    PrintValue("total", std::to_string(range.rows.size()));
    PrintValue("totals", BillTotalsText(BillTotalsOf(range.rows)));
    for (const BillRow& row : range.rows) PrintBillRow(row);
    if (status != "OK") std::cerr << status << '\n';
    return status == "OK" ? kExitOk : kExitFailure;
}

}  // namespace tillora::cli
