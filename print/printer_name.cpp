#include "print/printer_name.h"

#include "util/text_utils.h"

namespace tillora {
namespace {

std::string_view ShortPrinterName(std::string_view name) {
    const auto cut = name.find_last_of("\\:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace

int FindPrinterIndex(std::string_view name, const std::vector<std::string>& installed) {
    const std::string_view wanted = ShortPrinterName(name);
    for (std::size_t i = 0; i < installed.size(); ++i) {
        if (SameTextNoCase(ShortPrinterName(installed[i]), wanted)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace tillora
