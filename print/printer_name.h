#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tillora {

// Index of the first installed printer whose name matches `name`, or -1.
// Names are compared on their part after the last "\" or ":" (a network
// printer "\\server\name" matches "name") without regard to ASCII case.
int FindPrinterIndex(std::string_view name, const std::vector<std::string>& installed);

}  // namespace tillora
