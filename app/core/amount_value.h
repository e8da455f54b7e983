#pragma once

#include <string_view>

namespace tillora {

// The value of an amount text (blanks around it allowed); 0 when the text is
// not a plain amount (ParseAmountCents), so "an amount above x" reads
// AmountValue(t) > x for x >= 0.
double AmountValue(std::string_view text);

// The text without the blanks and control characters at both ends.
std::string_view TrimText(std::string_view text);

}  // namespace tillora
