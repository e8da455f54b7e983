/*
 * Checks the predicates that decide whether a text counts as a number, each with its own idea of
 * what is allowed.
 */
#include "util/number_text.h"

#include <gtest/gtest.h>

namespace tillora {
namespace {

TEST(NumberText, IntegerTests) {
    // Surrounding spaces are accepted but blank text is not. The range is that of 32 bits:
    // 2147483647 passes, one more fails.
    const std::pair<const char*, bool> intCases[] = {
        {"12", true},    {"-7", true}, {" 30 ", true}, {"2147483647", true}, {"2147483648", false},
        {"12.0", false}, {"", false},  {"   ", false}, {"1a", false},        {"abc", false},
    };
    for (const auto& [text, expected] : intCases) EXPECT_EQ(IsIntStr(text), expected) << text;
    EXPECT_TRUE(IsInt64Str("1734567890123"));
    EXPECT_FALSE(IsInt64Str("1.5"));
}

TEST(NumberText, FloatAndDigitTests) {
    const std::pair<const char*, bool> floatCases[] = {
        {"12.50", true}, {"0", true}, {".5", true},   {"-3.2", true},
        {".", false},    {"", false}, {"1,5", false}, {"abc", false},
    };
    for (const auto& [text, expected] : floatCases) EXPECT_EQ(IsFloatStr(text), expected) << text;
    // Empty text passes here, unlike in IsFloatStr, while a minus sign is refused.
    EXPECT_TRUE(IsNumDotStr(""));
    EXPECT_TRUE(IsNumDotStr("12.50"));
    EXPECT_FALSE(IsNumDotStr("1,000"));
    EXPECT_FALSE(IsNumDotStr("-1"));
}

}  // namespace
}  // namespace tillora
