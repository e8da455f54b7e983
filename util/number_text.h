#pragma once

#include <string_view>

namespace tillora {

// Number tests on plain decimal text; they never throw.
bool IsIntStr(std::string_view text);     // 32-bit whole number, no "."
bool IsInt64Str(std::string_view text);   // 64-bit whole number, no "."
bool IsFloatStr(std::string_view text);   // decimal number with "." as the point
bool IsNumDotStr(std::string_view text);  // only digits and "."; empty is true

}  // namespace tillora
