/*
 * Decides whether text is a number by trimming it, dropping one leading plus and requiring
 * std::from_chars to use up all the rest. The parse also checks the range, so a number too large
 * for the type is refused. IsNumDotStr parses nothing and looks only at the characters.
 */
#include "util/number_text.h"

#include <charconv>
#include <cstdint>

#include "util/text_utils.h"

namespace tillora {
namespace {

// Int sets the range: with std::int32_t "2147483647" passes and "2147483648" does not.
template <class Int>
bool IsWhole(std::string_view text) {
    if (text.find('.') != std::string_view::npos) return false;
    std::string_view s = TrimBlanks(text);
    if (s.empty()) return false;
    // from_chars accepts a minus sign but no plus.
    if (s.front() == '+') s.remove_prefix(1);
    Int value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

}  // namespace

bool IsIntStr(std::string_view text) {
    return IsWhole<std::int32_t>(text);
}

bool IsInt64Str(std::string_view text) {
    return IsWhole<std::int64_t>(text);
}

bool IsFloatStr(std::string_view text) {
    if (text.empty() || text == ".") return false;
    std::string_view s = TrimBlanks(text);
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

// Order and number of points do not matter, so "1.2.3" passes.
bool IsNumDotStr(std::string_view text) {
    for (const char c : text) {
        if ((c < '0' || c > '9') && c != '.') return false;
    }
    return true;
}

}  // namespace tillora
