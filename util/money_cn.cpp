/*
 * Writes an amount in two stages: FenDigits turns it into a string of digits counted in fen, and
 * MoneyToCnUpper walks that string from the left, adding a numeral and the unit UnitOf gives for
 * its position. Zeros are counted rather than written, and the count decides whether a later digit
 * needs a 零 before it.
 */
#include "util/money_cn.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace tillora {
namespace {

constexpr std::array<std::string_view, 10> kDigits = {"零", "壹", "贰", "叁", "肆",
                                                      "伍", "陆", "柒", "捌", "玖"};
constexpr std::array<std::string_view, 3> kSmallUnits = {"分", "角", "元"};
constexpr std::array<std::string_view, 8> kLargeUnits = {"拾", "佰", "仟", "万",
                                                         "拾", "佰", "仟", "亿"};
constexpr std::string_view kZeroFenMarker = " ";
constexpr std::string_view kNegativeMarker = " ";

// 10^16 yuan and more would need an exponent in the digit text.
constexpr double kLargestAmount = 1e16;

// The shortest decimal text that reads back as the same double is the value
// the caller meant (0.29, not 0.28999...); its digits are cut after the fen.
std::string FenDigits(double amount) {
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(amount), std::chars_format::fixed);
    // A tiny value such as 1e-300 does not fit the buffer; the text is then empty and the result
    // still "0".
    const std::string_view text(buffer, ec == std::errc() ? end - buffer : 0);
    const auto point = text.find('.');
    std::string digits(text.substr(0, point));
    std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Pads or cuts to two decimals: 12.5 gives "1250" and 12.059 gives "1205".
    for (std::size_t i = 0; i < 2; ++i) digits += i < fraction.size() ? fraction[i] : '0';
    const auto firstNonZero = digits.find_first_not_of('0');
    return firstNonZero == std::string::npos ? "0" : digits.substr(firstNonZero);
}

// Position 0 is 分 and 2 is 元; from 3 on eight units repeat, so 6 is 万, 10 is 亿 and 14 is 万 again.
std::string_view UnitOf(int position) {
    return position >= 3 ? kLargeUnits[static_cast<std::size_t>((position - 3) % 8)]
                         : kSmallUnits[static_cast<std::size_t>(position)];
}

}  // namespace

std::string MoneyToCnUpper(double amount) {
    if (!std::isfinite(amount) || std::fabs(amount) >= kLargestAmount) return {};
    const std::string digits = FenDigits(amount);
    // An amount cut to nothing, such as -0.001, carries no sign.
    const bool negative = amount < 0 && digits != "0";

    std::string out;
    if (negative) out += kNegativeMarker;
    const std::size_t signLength = out.size();

    const int n = static_cast<int>(digits.size());
    const bool fenIsZero = digits.back() == '0';
    int zeros = 0;
    for (int k = 1; k <= n; ++k) {
        const int p = n - k;
        const int d = digits[static_cast<std::size_t>(k - 1)] - '0';
        if (d == 0) {
            // A zero at the end of a group still needs the group's unit: 100000 has 万 after 壹拾.
            // The 万 at position 6 is dropped when its whole group is zero, as in 壹亿元.
            if ((p - 2) % 4 == 0 && p > 3 && (p >= 8 || zeros < 3)) out += UnitOf(p);
            ++zeros;
            // 12.05 needs 零 between 元 and 伍分; with both digits zero nothing is written.
            if (n > 1 && p == 1 && !fenIsZero) out += kDigits[0];
        } else {
            // A 仟 digit right after a shorter run of zeros takes no 零: 105000 gives 壹拾万伍仟元. Four
            // or more zeros before it do call for one.
            if (zeros > 0 && p >= 2 && ((p - 1) % 4 != 0 || zeros >= 4)) out += kDigits[0];
            out += kDigits[static_cast<std::size_t>(d)];
            zeros = 0;
        }
        // 元 closes the whole part even when its own digit is zero, as in 壹拾元.
        if (zeros == 0 || p == 2) out += UnitOf(p);
    }

    // Nothing was written, which happens only for the digits "0".
    if (out.size() == signLength) {
        out += kDigits[0];
        out += kSmallUnits[2];
        out += kZeroFenMarker;
    } else if (fenIsZero) {
        out += kZeroFenMarker;
    }
    return out;
}

}  // namespace tillora
