#pragma once

#include <string>
#include <vector>

namespace tillora::cli {

// bills: one page of the range, every page with the totals (and the bill
// page's CSV export), or the day's takings slip as text.
int RunBills(const std::vector<std::string>& args);

}  // namespace tillora::cli
