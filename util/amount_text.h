#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tillora {

// Money amounts as whole fen (cents). The text form is a plain decimal with
// "." as the point whatever the locale: digits, then optionally "." and at
// most two digits ("12", "12.5", "12.50", "7."). Signs, blanks, exponents,
// hex, "nan" and "inf" are not amounts. At most 12 digits before the point.
std::optional<std::int64_t> ParseAmountCents(std::string_view text);

// As ParseAmountCents, with an optional leading "-" (amounts a server reports).
std::optional<std::int64_t> ParseSignedAmountCents(std::string_view text);

// "12.50", "0.05", "-5.00": always two decimals, "." as the point.
std::string FormatAmountCents(std::int64_t cents);

// The amount in the two-decimal form, or nullopt when it is not an amount.
std::optional<std::string> NormaliseAmountText(std::string_view text);

}  // namespace tillora
