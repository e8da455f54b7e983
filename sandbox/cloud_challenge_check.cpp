/*
 * Creates login challenges and checks the answers to them by undoing the encoding step by step. An
 * answer is decrypted to letters, the letters become digits through one substitution square, and
 * the digits become text through the other. That text is then compared with what the challenge
 * must give. A step that cannot decode its input ends the check with false.
 */
#include "sandbox/cloud_challenge_check.h"

#include <openssl/rand.h>

#include <optional>

#include "cloud/challenge_answer.h"
#include "encoding/des_cipher.h"

namespace tillora::sandbox {
namespace {

std::optional<int> DigitAt(const std::string& digits, std::size_t i) {
    if (i >= digits.size()) return std::nullopt;
    return digits[i] - '0';
}

// The letters back to the digit string: letter i gives digit i from the
// front (its text number) and digit i from the back (its position).
std::optional<std::string> LettersToDigits(std::string_view letters,
                                           const SubstitutionSquare& square) {
    // Each letter yields two digits, written from both ends towards the middle. With two letters,
    // if the first sits in square[2] at position 4, digits[0] becomes '2' and digits[3] becomes
    // '4'.
    const std::size_t half = letters.size();
    std::string digits(2 * half, '?');
    for (std::size_t i = 0; i < half; ++i) {
        bool found = false;
        for (std::size_t t = 0; t < square.size() && !found; ++t) {
            const auto pos = square[t].find(letters[i]);
            if (pos == std::string::npos) continue;
            digits[i] = static_cast<char>('0' + t);
            digits[2 * half - 1 - i] = static_cast<char>('0' + pos);
            found = true;
        }
        if (!found) return std::nullopt;
    }
    return digits;
}

// Three base-6 digits of length, the rows, the reversed columns, filler.
std::optional<std::string> DigitsToText(const std::string& digits,
                                        const SubstitutionSquare& square) {
    const auto a = DigitAt(digits, 0), b = DigitAt(digits, 1), c = DigitAt(digits, 2);
    if (!a || !b || !c) return std::nullopt;
    // Digits 0, 2, 0 give length 12, that is 6 characters. The header and the coded part must fill
    // exactly the first half of the digits, here 3 + 12 = 15 of 30; the second half is filler and
    // is not read.
    const auto length = static_cast<std::size_t>(*a * 36 + *b * 6 + *c);
    if (length % 2 != 0 || 3 + length != digits.size() / 2) return std::nullopt;
    const std::size_t count = length / 2;
    std::string text;
    for (std::size_t j = 0; j < count; ++j) {
        // Rows run forwards and columns backwards: with length 12, character 0 takes its row from
        // digit 3 and its column from digit 14, and character 5 uses digits 8 and 9.
        const auto row = DigitAt(digits, 3 + j);
        const auto column = DigitAt(digits, 3 + length - 1 - j);
        if (!row || !column || *row > 5 || *column > 5) return std::nullopt;
        text += square[static_cast<std::size_t>(*row)][static_cast<std::size_t>(*column)];
    }
    return text;
}

}  // namespace

std::string NewChallenge() {
    constexpr std::string_view kChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[25];
    RAND_bytes(random, sizeof random);
    // The first byte sets the length and the rest pick characters: 37 gives 15 + 7 = 22. The
    // longest case, 24, uses bytes 1 to 24, which is why the buffer holds 25.
    const std::size_t length = 15 + random[0] % 10;
    std::string challenge;
    for (std::size_t i = 1; i <= length; ++i) challenge += kChars[random[i] % kChars.size()];
    return challenge;
}

bool VerifyChallengeAnswer(std::string_view challenge, std::string_view answer,
                           const CloudServiceConfig& config) {
    const std::string letters = DesDecryptStr(answer, config.answerKey);
    // An empty result has no letters to decode, so it is refused at once.
    if (letters.empty()) return false;
    const auto digits = LettersToDigits(letters, config.square2);
    if (!digits) return false;
    const auto text = DigitsToText(*digits, config.square1);
    return text && *text == ChallengeCheckText(challenge, config);
}

}  // namespace tillora::sandbox
