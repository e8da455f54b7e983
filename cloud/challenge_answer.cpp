/*
 * Computes the encrypted answer to a challenge text, using the tables, CRC start value and key of
 * CloudServiceConfig. ChallengeAnswer gets letters from ChallengeLetters, which turns the result
 * of ChallengeCheckText into base-6 digits and looks up a letter for each, and then encrypts them
 * with DES. Filler digits choose among the letters of a table cell, so one challenge can have many
 * different answers.
 */
#include "cloud/challenge_answer.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "encoding/des_cipher.h"
#include "encoding/digest.h"

namespace tillora {
namespace {

// Changes only A to Z, so the result does not depend on the locale.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

// Positions of the swaps, from 1: hex letters count 10..15, digits their value.
int SwapValue(char c) {
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= '1' && c <= '9') return c - '0';
    return 1;
}

// Collects the distinct nonzero hex digits of the MD5 in order of first appearance, and drops the
// first if their number is odd so that they form pairs. A digest holding only a, 0, 3 and b, first
// seen in that order, gives "a3b" and then "3b".
std::string SwapList(std::string_view challenge) {
    std::string list;
    for (char c : Lower(Md5HexStr(challenge))) {
        if (c != '0' && list.find(c) == std::string::npos) list += c;
    }
    if (list.size() % 2 != 0) list.erase(0, 1);
    return list;
}

// Swaps that reach beyond a short text are skipped.
void ApplySwaps(std::string& text, const std::string& swaps) {
    // Each pair names two positions counted from 1, hence the p - 1. The pair "3b" swaps
    // characters 3 and 11; in a text of 8 characters it does nothing.
    for (std::size_t i = 0; i + 1 < swaps.size(); i += 2) {
        const auto p = static_cast<std::size_t>(SwapValue(swaps[i]));
        const auto q = static_cast<std::size_t>(SwapValue(swaps[i + 1]));
        if (p <= text.size() && q <= text.size()) std::swap(text[p - 1], text[q - 1]);
    }
}

bool LettersAndDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

// Largest digit text whose length three base-6 digits can carry.
constexpr std::size_t kMaxDigits = 6 * 6 * 6 - 1;

}  // namespace

// The engine is held by shared_ptr, so copies of the returned function carry on one sequence
// instead of each repeating it.
FillerDigits RandomFillerDigits() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return std::uniform_int_distribution<int>(0, 5)(*engine); };
}

std::string ChallengeCheckText(std::string_view challenge, const CloudServiceConfig& config) {
    // The swap list comes from the untouched challenge and is used for both rounds. The result is
    // the CRC of the swapped text followed by that text reversed, swapped again, with a CRC of the
    // whole at the end.
    const std::string swaps = SwapList(challenge);
    std::string x(challenge);
    ApplySwaps(x, swaps);
    std::string y = Lower(Crc32HexStr(x, config.crcStart)) + std::string(x.rbegin(), x.rend());
    ApplySwaps(y, swaps);
    return Lower(y + Lower(Crc32HexStr(y, config.crcStart)));
}

std::optional<std::string> ChallengeLetters(std::string_view challenge,
                                            const CloudServiceConfig& config,
                                            const FillerDigits& filler) {
    if (!LettersAndDigits(challenge)) return std::nullopt;
    std::string rows;
    std::string columns;
    for (char c : ChallengeCheckText(challenge, config)) {
        // The first row that contains the character wins. Row numbers are appended and column
        // numbers put in front, so characters at row 1, column 4 and row 2, column 0 give rows
        // "12", columns "04" and the body "1204".
        for (std::size_t t = 0; t < config.square1.size(); ++t) {
            const auto pos = config.square1[t].find(c);
            if (pos == std::string::npos) continue;
            rows += static_cast<char>('0' + t);
            columns.insert(columns.begin(), static_cast<char>('0' + pos));
            break;
        }
    }
    const std::string body = rows + columns;
    if (body.size() > kMaxDigits) return std::nullopt;
    // The length of the body goes in front as three base-6 digits: 52 becomes "124", as 36 + 2 * 6
    // + 4 = 52.
    std::string digits = {static_cast<char>('0' + body.size() / 36),
                          static_cast<char>('0' + body.size() / 6 % 6),
                          static_cast<char>('0' + body.size() % 6)};
    digits += body;
    // The length before filling; filler digits then double the text. The double modulo brings any
    // filler value into 0 to 5, so -1 becomes 5.
    const std::size_t half = digits.size();
    while (digits.size() < 2 * half) digits += static_cast<char>('0' + (filler() % 6 + 6) % 6);

    std::string letters;
    for (std::size_t i = 0; i < half; ++i) {
        const auto text = static_cast<std::size_t>(digits[i] - '0');
        // Counts back from the end, so it always meets a filler digit: the message digit selects
        // the cell and the filler digit the letter in it. The table needs a cell for every digit
        // the message can hold.
        const auto pos = static_cast<std::size_t>(digits[digits.size() - 1 - i] - '0');
        const std::string& cell = config.square2[text];
        // A cell too short for the filler digit gives no answer rather than a read past its end.
        if (pos >= cell.size()) return std::nullopt;
        letters += cell[pos];
    }
    return letters;
}

std::optional<std::string> ChallengeAnswer(std::string_view challenge,
                                           const CloudServiceConfig& config,
                                           const FillerDigits& filler) {
    const auto letters = ChallengeLetters(challenge, config, filler);
    if (!letters) return std::nullopt;
    return DesEncryptStr(*letters, config.answerKey);
}

}  // namespace tillora
