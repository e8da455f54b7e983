#pragma once

#include <string>

namespace tillora {

// The amount in Chinese capital numerals ("壹拾贰元零伍分"), from its exact
// decimal value truncated to whole fen. A blank marks an amount whose fen digit
// is 0 (at the end) and a negative amount (in front). Empty text when the
// amount is too large to write without an exponent.
std::string MoneyToCnUpper(double amount);

}  // namespace tillora
