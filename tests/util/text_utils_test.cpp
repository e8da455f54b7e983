/*
 * Checks text helpers that count positions and widths in GBK bytes, where a Chinese character
 * takes two.
 */
#include "util/text_utils.h"

#include <gtest/gtest.h>

namespace tillora {
namespace {

TEST(GetSplitStr, FieldsOfDelimitedText) {
    // Indexes start at 0, and one out of range gives empty text. An empty field in the middle
    // counts, so "c" in "a,b,,c" is number 3, but a leading delimiter opens no field: field 0 of
    // ",a,b" is "a".
    const struct {
        const char* text;
        char delimiter;
        int index;
        const char* field;
    } cases[] = {
        {"1,2,3,4", ',', 3, "4"},       {"1,2,3,4", ',', 4, ""}, {"a,b,,c", ',', 2, ""},
        {"a,b,,c", ',', 3, "c"},        {",a,b", ',', 0, "a"},   {"a,b,", ',', 1, "b"},
        {"a,b,", ',', 2, ""},           {"a,b", ',', -1, ""},    {"", ',', 0, ""},
        {"V\t\t中文", '\t', 2, "中文"}, {"x=1", '=', 1, "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetSplitStr(c.text, c.delimiter, c.index), c.field) << c.text << " #" << c.index;
    }
}

TEST(GetSplitStr, PipeInsideADoubleByteCharacterDoesNotSplit) {
    // "亅" is GBK 0x81 0x7C: its second byte has the value of "|".
    EXPECT_EQ(GetSplitStr("亅亅|b", '|', 0), "亅亅");
    EXPECT_EQ(GetSplitStr("亅亅|b", '|', 1), "b");
    // The GBK bytes are one single byte, a lead byte and a trail byte, so index 3 is past the end.
    EXPECT_EQ(GetByteKind("a亅", 0), "S");
    EXPECT_EQ(GetByteKind("a亅", 1), "L");
    EXPECT_EQ(GetByteKind("a亅", 2), "T");
    EXPECT_EQ(GetByteKind("a亅", 3), "");
}

TEST(TextUtils, BeforeAfterAndLastPos) {
    EXPECT_EQ(GetStrBefore("abc", '='), "");
    EXPECT_EQ(GetStrBefore("k=v=w", '='), "k");
    EXPECT_EQ(GetStrAfter("abc", '='), "abc");
    EXPECT_EQ(GetStrAfter("k=v=w", '='), "v=w");
    // Positions start at 1, and 0 means not found.
    EXPECT_EQ(LastPos("ab", "xabyab"), 5);
    EXPECT_EQ(LastPos("q", "abc"), 0);
    EXPECT_EQ(LastPos("b", "中b"), 3);  // GBK byte position
}

TEST(TextUtils, WidthsCountGbkBytes) {
    EXPECT_EQ(PadLeftStr(6, "12", '0'), "000012");
    EXPECT_EQ(PadLeftStr(2, "12345", '0'), "12345");
    EXPECT_EQ(PadLeftStr(6, "收款", ' '), "  收款");
    // The 14 spaces are (32 - 4) / 2. With the flag set, the 6 match a line of half the width: (16
    // - 4) / 2.
    EXPECT_EQ(CenterStr("abcd", false, 32), std::string(14, ' ') + "abcd");
    EXPECT_EQ(CenterStr("abcd", true, 32), std::string(6, ' ') + "abcd");
    EXPECT_EQ(CenterStr("收款", false, 32), std::string(14, ' ') + "收款");
    EXPECT_EQ(CenterStr(std::string(40, 'x'), false, 32), std::string(40, 'x'));
}

TEST(TextUtils, ReplaceAllNoCase) {
    EXPECT_EQ(ReplaceAllNoCase("WWW.Pay.www.cn", "www.", "test."), "test.Pay.test.cn");
    // An empty search text leaves the input unchanged.
    EXPECT_EQ(ReplaceAllNoCase("abc", "", "x"), "abc");
    EXPECT_TRUE(SameTextNoCase("Shop-PC", "SHOP-pc"));
    EXPECT_FALSE(SameTextNoCase("Shop-PC", "Shop-PC2"));
}

}  // namespace
}  // namespace tillora
