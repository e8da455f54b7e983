#pragma once

#include <string>

#include "cli/cli_command.h"
#include "settings/account_api.h"

namespace tillora::cli {

// "row=OperDate|OutTradeNo|iStatus|PayAmt|doPrint|doReturn|PayChannel".
void PrintBillRow(const BillRow& row);

// Every bill of the range (all pages) with the totals; with "csv" also the
// CSV file the bill page exports.
int RunAllBills(const Options& options);

}  // namespace tillora::cli
