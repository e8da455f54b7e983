#pragma once

#include <string>
#include <vector>

#include "settings/account_api.h"

namespace tillora {

struct BillsCsvResult {
    std::string status;  // "OK" or why the bills cannot be exported
    std::string text;
};

// The bills for a spreadsheet: UTF-8 with a byte-order mark, CR LF, the
// columns 时间, 订单号, 渠道交易号, 渠道, 状态, 金额, 实收 and a total row.
// A cell a spreadsheet would take for a formula is written as text.
BillsCsvResult BillsCsv(const std::vector<BillRow>& rows);

// One CSV cell: quoted when it holds a comma, quote or line break; a leading
// = + - @ TAB or CR gets a ' in front so it is shown, never evaluated.
std::string CsvCell(const std::string& text);

// "账单_20261217.csv" for one day, "账单_20261201-20261217.csv" for a range,
// from the range's begin and end texts ("YYYY-MM-DD HH:MM:SS").
std::string BillsCsvFileName(const std::string& begin, const std::string& end);

}  // namespace tillora
