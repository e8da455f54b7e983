/*
 * Pins the conversion between amount text and whole cents in both directions. Expected values are
 * integers, so no comparison depends on floating point. The formatting test changes the locale of
 * the whole process and puts it back as its last step.
 */
#include "util/amount_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>

namespace tillora {
namespace {

TEST(AmountText, OnlyPlainDecimalsWithTwoDecimalsAtMostAreAmounts) {
    // A missing decimal counts as zero, so "12.5" gives 1250. Twelve whole digits pass and
    // thirteen do not. A point needs a digit before it but none after it: "7." is 700, ".5" is
    // refused.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"12", 1200},
        {"12.5", 1250},
        {"12.50", 1250},
        {"0.01", 1},
        {"7.", 700},
        {"000.10", 10},
        {"999999999999.99", 99999999999999},
        {"1234567890123", std::nullopt},
        {"12.505", std::nullopt},
        {".5", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"12,50", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    for (const auto& [text, cents] : cases) EXPECT_EQ(ParseAmountCents(text), cents) << text;
    EXPECT_EQ(ParseSignedAmountCents("-5"), -500);
    EXPECT_EQ(ParseSignedAmountCents("-"), std::nullopt);
    EXPECT_EQ(ParseSignedAmountCents("--5"), std::nullopt);
}

TEST(AmountText, FormatsWithAPointUnderADecimalCommaLocale) {
    // Given a null name, setlocale only reports the current locale. The text is copied because a
    // later setlocale call may overwrite it.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Whichever comma locale the machine has; the C locale proves nothing but still runs.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) break;
    }
    EXPECT_EQ(FormatAmountCents(1250), "12.50");
    EXPECT_EQ(FormatAmountCents(5), "0.05");
    EXPECT_EQ(FormatAmountCents(-500), "-5.00");
    EXPECT_EQ(FormatAmountCents(0), "0.00");
    EXPECT_EQ(NormaliseAmountText("0.5"), "0.50");
    EXPECT_EQ(NormaliseAmountText("7."), "7.00");
    EXPECT_EQ(NormaliseAmountText("0,50"), std::nullopt);
    std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
}  // namespace tillora
