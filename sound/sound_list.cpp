#include "sound/sound_list.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "util/app_path.h"
#include "util/file_path.h"
#include "util/money_cn.h"
#include "util/number_text.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

bool AllDigits(std::string_view s) {
    return s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whole fen of a plain decimal text read digit by digit, so that "0.29" is
// 29 fen and never 28 through binary rounding. Other number forms (exponents)
// go through a double. Nothing for texts that are not finite numbers.
std::optional<long long> WholeFen(std::string_view text) {
    if (!IsFloatStr(text)) return std::nullopt;
    std::string_view s = TrimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const auto point = s.find('.');
    const std::string_view whole = s.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    constexpr std::size_t kMaxWholeDigits = 15;
    if (AllDigits(whole) && AllDigits(fraction) && whole.size() <= kMaxWholeDigits) {
        long long fen = 0;
        for (const char c : whole) fen = fen * 10 + (c - '0');
        for (std::size_t i = 0; i < 2; ++i)
            fen = fen * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
        return negative ? -fen : fen;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || !std::isfinite(value) || value >= 1e15) return std::nullopt;
    const auto fen = static_cast<long long>(std::trunc(value * 100));
    return negative ? -fen : fen;
}

// One UTF-8 character at a time (the double-byte characters of GBK text).
std::vector<std::string> SplitCharacters(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        out.emplace_back(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace

std::string PromptSoundName(std::string_view key) {
    if (SameTextNoCase(key, "total")) return "合计";
    if (SameTextNoCase(key, "receive")) return "付款";
    if (SameTextNoCase(key, "change")) return "找零";
    return std::string(key);
}

std::vector<std::string> BuildSoundList(std::string_view key, std::string_view amount) {
    std::vector<std::string> names{PromptSoundName(key)};
    // A negative amount is not read out: its words would sound like the
    // positive amount, the sign being no word of its own.
    if (const auto fen = WholeFen(amount); fen && *fen >= 0) {
        const std::string words = MoneyToCnUpper(static_cast<double>(*fen) / 100.0);
        for (std::string& name : SplitCharacters(TrimBlanks(words))) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

std::string SoundFilePath(std::string_view name) {
    return GetAppPath() + "sound" + PathDelim() + std::string(name) + ".wav";
}

bool SoundFileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(FilePath(path), error);
}

}  // namespace tillora
