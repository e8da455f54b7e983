/*
 * Converts money between decimal text and whole cents using integers only, so no rounding occurs.
 * ParseAmountCents holds the rules; the signed and the normalising function build on it.
 */
#include "util/amount_text.h"

#include <charconv>

namespace tillora {
namespace {

// Keeps the cents in range: twelve nines plus .99 make 99999999999999, far below the int64 limit.
constexpr std::size_t kMaxWholeDigits = 12;

// True for empty text, which lets "7." pass with an empty fraction.
bool AllDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::int64_t DigitsValue(std::string_view digits) {
    std::int64_t value = 0;
    if (!digits.empty()) std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

}  // namespace

std::optional<std::int64_t> ParseAmountCents(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() || whole.size() > kMaxWholeDigits || !AllDigits(whole)) return std::nullopt;
    // A second point ends up in the fraction and fails here.
    if (fraction.size() > 2 || !AllDigits(fraction)) return std::nullopt;
    std::int64_t cents = DigitsValue(whole) * 100;
    // One digit means tenths: "12.5" is 1200 + 50 = 1250.
    if (fraction.size() == 1) cents += DigitsValue(fraction) * 10;
    if (fraction.size() == 2) cents += DigitsValue(fraction);
    return cents;
}

std::optional<std::int64_t> ParseSignedAmountCents(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        const auto magnitude = ParseAmountCents(text.substr(1));
        if (!magnitude) return std::nullopt;
        return -*magnitude;
    }
    return ParseAmountCents(text);
}

std::string FormatAmountCents(std::int64_t cents) {
    const bool negative = cents < 0;
    // Negating as unsigned also works for the smallest int64, whose positive counterpart does not
    // fit. -5 gives magnitude 5 and the text "-0.05".
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2) fraction.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

std::optional<std::string> NormaliseAmountText(std::string_view text) {
    const auto cents = ParseAmountCents(text);
    if (!cents) return std::nullopt;
    return FormatAmountCents(*cents);
}

}  // namespace tillora
