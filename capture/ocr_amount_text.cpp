#include "capture/ocr_amount_text.h"

#include <algorithm>
#include <cctype>

#include "util/amount_text.h"

namespace tillora {
namespace {

// More digits than any till shows: a longer run is a misreading.
constexpr std::size_t kMaxWholeDigits = 10;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsBlankOrControl(unsigned char c) {
    return c <= ' ' || c == 0x7F;
}

std::string_view TrimBlanksAndControls(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlankOrControl(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

bool OnlyDigitsAndDots(std::string_view text) {
    for (char c : text) {
        if (!IsDigit(c) && c != '.') return false;
    }
    return true;
}

constexpr std::string_view kCurrencySigns[] = {"\xC2\xA5" /* ¥ */, "\xEF\xBF\xA5" /* ￥ */, "$"};

std::string_view DropCurrencySign(std::string_view text) {
    for (std::string_view sign : kCurrencySigns) {
        if (text.substr(0, sign.size()) == sign) {
            return TrimBlanksAndControls(text.substr(sign.size()));
        }
    }
    return text;
}

// A word that may be (part of) the number: digits, separators and letters O
// the engine read for 0, with at least one digit unless it is a lone
// separator.
bool IsNumberWord(std::string_view word) {
    bool hasDigit = false;
    bool hasLetter = false;
    for (char c : word) {
        if (IsDigit(c)) {
            hasDigit = true;
        } else if (c == 'O' || c == 'o') {
            hasLetter = true;
        } else if (c != '.' && c != ',') {
            return false;
        }
    }
    return hasDigit || !hasLetter;
}

// A number in the label leaves it open which number is the amount
// ("x2 36.80", "36.80 / 2"), a point or comma ending it hides one, and a
// minus sign ending it, perhaps with a currency sign after it ("- 7.50",
// "-¥ 7.50"), makes the amount negative.
bool DoubtfulLabel(std::string_view label) {
    if (std::any_of(label.begin(), label.end(), IsDigit)) return true;
    label = TrimBlanksAndControls(label);
    // A point or comma ending the label is the number's own, its whole part
    // read as letters ("Sys. 72" for "394.72").
    if (label.ends_with('.') || label.ends_with(',')) return true;
    for (std::string_view sign : kCurrencySigns) {
        if (label.ends_with(sign)) {
            label = TrimBlanksAndControls(label.substr(0, label.size() - sign.size()));
        }
    }
    for (std::string_view minus : {"-", "\xE2\x88\x92" /* − */, "\xE2\x80\x93" /* – */,
                                   "\xE2\x80\x94" /* — */, "\xEF\xBC\x8D" /* － */}) {
        if (label.ends_with(minus)) return true;
    }
    return false;
}

// A label ends at its last colon. After it, the number is the run of
// number words at the end of the line (the engine splits "19,762.26" as
// "19, 762.26"), a currency sign may start it, and the words before it are a
// label ("Total", a character cut at the left edge).
std::string_view DropLabelAndCurrency(const std::string_view line) {
    std::string_view text = line;
    for (std::string_view colon : {":", "\xEF\xBC\x9A" /* ： */}) {
        if (const auto at = text.rfind(colon); at != std::string_view::npos) {
            // Between digits a colon is no label's end: a time, or a point
            // read as a colon ("7:50").
            const std::size_t after = at + colon.size();
            if (at > 0 && IsDigit(text[at - 1]) && after < text.size() && IsDigit(text[after])) {
                return {};
            }
            text = TrimBlanksAndControls(text.substr(after));
        }
    }
    std::size_t numberStart = text.size();
    for (std::size_t wordEnd = text.size(); wordEnd > 0;) {
        const auto space = text.rfind(' ', wordEnd - 1);
        const std::size_t wordStart = space == std::string_view::npos ? 0 : space + 1;
        const std::string_view word = text.substr(wordStart, wordEnd - wordStart);
        const std::string_view bare = DropCurrencySign(word);
        if (!bare.empty() && !IsNumberWord(bare)) break;
        numberStart = wordStart;
        if (bare.size() != word.size() || space == std::string_view::npos) break;
        wordEnd = space;
    }
    // The whole line before the number, colons and all: a number there is a
    // second one ("应收:12.50 实收:20.00", "12.50 Qty: 3").
    const auto labelEnd = static_cast<std::size_t>(text.data() - line.data()) + numberStart;
    if (DoubtfulLabel(line.substr(0, labelEnd))) return {};
    return DropCurrencySign(TrimBlanksAndControls(text.substr(numberStart)));
}

// "1,234.50" -> "1234.50" when every comma stands before a group of three
// digits; anything else stays as it is and fails the number test later.
// A number has one decimal point, so points before the last one are
// separators read as points ("1.234.50").
std::string DropThousandsSeparators(std::string text) {
    if (const auto last = text.rfind('.'); last != std::string::npos) {
        std::replace(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(last), '.', ',');
    }
    const auto firstComma = text.find(',');
    if (firstComma == std::string::npos) return text;
    const auto point = text.find('.');
    const std::size_t wholeEnd = point == std::string::npos ? text.size() : point;
    if (firstComma == 0 || firstComma > 3 || firstComma >= wholeEnd) return text;
    std::string plain = text.substr(0, firstComma);
    for (std::size_t at = firstComma; at < wholeEnd; at += 4) {
        if (text[at] != ',' || at + 4 > wholeEnd) return text;
        const std::string group = text.substr(at + 1, 3);
        if (!OnlyDigitsAndDots(group) || group.find('.') != std::string::npos) return text;
        plain += group;
    }
    return plain + text.substr(wholeEnd);
}

// The engine splits one number only beside a separator ("19, 762.26",
// "2468 .13"). Digits on both sides of the gap are two numbers: a quantity
// and a price ("3 99.00"), or a decimal point the engine missed ("9 32");
// joining them would charge a wrong amount.
bool SplitAtSeparator(std::string_view line, std::size_t space) {
    const auto isSeparator = [](char c) { return c == '.' || c == ','; };
    return (space > 0 && isSeparator(line[space - 1])) ||
           (space + 1 < line.size() && isSeparator(line[space + 1]));
}

void ReplaceFirstLetterO(std::string& text) {
    if (const auto at = text.find_first_of("Oo"); at != std::string::npos) text[at] = '0';
}

// The number of a recognised line as OcrTextToAmount reads it, before it
// is parsed; empty when the line is doubtful.
std::string NumberText(std::string_view text) {
    std::string line(DropLabelAndCurrency(TrimBlanksAndControls(text)));
    if (const auto space = line.find(' '); space != std::string::npos) {
        if (!SplitAtSeparator(line, space)) return {};
        line.erase(space, 1);
    }
    ReplaceFirstLetterO(line);
    ReplaceFirstLetterO(line);
    return DropThousandsSeparators(line);
}

}  // namespace

std::vector<std::string> TrailingDigitRuns(std::string_view text) {
    text = TrimBlanksAndControls(text);
    std::size_t start = text.size();
    while (start > 0 && (IsDigit(text[start - 1]) || text[start - 1] == '.' ||
                         text[start - 1] == ',' || text[start - 1] == ' ')) {
        --start;
    }
    std::vector<std::string> runs;
    // A digit before them is another number, and so are digits glued to a
    // letter before them ("x2 36.80").
    const bool glued = start > 0 && std::isalpha(static_cast<unsigned char>(text[start - 1]));
    if (glued ||
        std::any_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(start), IsDigit)) {
        return runs;
    }
    bool inRun = false;
    for (char c : text.substr(start)) {
        if (IsDigit(c) && !inRun) runs.emplace_back();
        if (IsDigit(c)) runs.back() += c;
        inRun = IsDigit(c);
    }
    return runs;
}

std::optional<std::int64_t> ParseAmountFen(std::string_view text) {
    // A point with nothing after it, or more whole digits than a till shows,
    // is a misreading here.
    if (text.ends_with('.') || text.substr(0, text.find('.')).size() > kMaxWholeDigits) {
        return std::nullopt;
    }
    return ParseAmountCents(text);
}

std::string OcrTextToAmount(std::string_view text) {
    const std::string line = NumberText(text);
    // No till shows "063.07": it is the end of a number cut short.
    if (line.size() > 1 && line[0] == '0' && IsDigit(line[1])) return FormatAmountCents(0);
    const std::optional<std::int64_t> fen = ParseAmountFen(line);
    return FormatAmountCents(fen && *fen > 0 ? *fen : 0);
}

bool OcrNumberIsWhole(std::string_view text) {
    return NumberText(text).find('.') == std::string::npos;
}

bool OcrNumberHasOneDecimal(std::string_view text) {
    const std::string number = NumberText(text);
    const auto point = number.find('.');
    return point != std::string::npos && number.size() - point - 1 == 1;
}

}  // namespace tillora
