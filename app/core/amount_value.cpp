/*
 * Turns amount text into a number by way of whole cents: " 12.34 " is trimmed, parsed as 1234 and
 * returned as 12.34.
 */
#include "app/core/amount_value.h"

#include "util/amount_text.h"

namespace tillora {

double AmountValue(std::string_view text) {
    const auto cents = ParseAmountCents(TrimText(text));
    return cents ? static_cast<double>(*cents) / 100.0 : 0;
}

// The result points into the caller's text, so that text must outlive it.
std::string_view TrimText(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

}  // namespace tillora
