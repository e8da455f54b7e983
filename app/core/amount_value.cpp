#include "app/core/amount_value.h"

#include <charconv>

#include "util/number_text.h"

namespace tillora {

double AmountValue(std::string_view text) {
    if (!IsFloatStr(text)) return 0;
    std::string_view s = TrimText(text);
    if (s.front() == '+') s.remove_prefix(1);
    double value = 0;
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

std::string_view TrimText(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

}  // namespace tillora
