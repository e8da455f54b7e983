/*
 * Pins the Chinese capital wording of money amounts, character for character, including the
 * trailing space of amounts that do not end in a fen digit.
 */
#include "util/money_cn.h"

#include <gtest/gtest.h>

namespace tillora {
namespace {

TEST(MoneyToCnUpper, ReferenceTable) {
    // A skipped place is read as 零: 12.05 has no jiao, so its fen become 零伍分. A negative amount
    // gets a leading space, and less than one fen reads as zero.
    const std::pair<double, const char*> rows[] = {
        {0.01, "壹分"},
        {0.1, "壹角 "},
        {10, "壹拾元 "},
        {10.5, "壹拾元伍角 "},
        {12.05, "壹拾贰元零伍分"},
        {1005.07, "壹仟零伍元零柒分"},
        {1234.56, "壹仟贰佰叁拾肆元伍角陆分"},
        {105000, "壹拾万伍仟元 "},
        {1000000.01, "壹佰万元零壹分"},
        {10001000, "壹仟万壹仟元 "},
        {100000000, "壹亿元 "},
        {-12.34, " 壹拾贰元叁角肆分"},
        {0, "零元 "},
        {0.004, "零元 "},
    };
    for (const auto& [amount, text] : rows) EXPECT_EQ(MoneyToCnUpper(amount), text) << amount;
}

TEST(MoneyToCnUpper, KeepsExactFenWithoutBinaryRounding) {
    // In binary, 0.29 * 100 is slightly below 29, so plain truncation would lose a fen and give
    // 28.
    EXPECT_EQ(MoneyToCnUpper(0.29), "贰角玖分");
    EXPECT_EQ(MoneyToCnUpper(1.15), "壹元壹角伍分");
    EXPECT_EQ(MoneyToCnUpper(4.35), "肆元叁角伍分");
    EXPECT_EQ(MoneyToCnUpper(12.349), "壹拾贰元叁角肆分");  // below a fen is cut, not rounded
    // Every amount from 0.01 to 20.00 keeps its fen digit.
    for (int fen = 1; fen <= 2000; ++fen) {
        const std::string text = MoneyToCnUpper(fen / 100.0);
        // Multiples of ten fen have no fen digit in their text, so there is nothing to compare.
        if (fen % 10 != 0) {
            static const char* digits[] = {"零", "壹", "贰", "叁", "肆",
                                           "伍", "陆", "柒", "捌", "玖"};
            EXPECT_TRUE(text.ends_with(std::string(digits[fen % 10]) + "分")) << fen << text;
        }
    }
}

TEST(MoneyToCnUpper, LargeAmounts) {
    EXPECT_EQ(MoneyToCnUpper(1e16), "");
    EXPECT_EQ(MoneyToCnUpper(1.0 / 0.0), "");
    EXPECT_EQ(MoneyToCnUpper(100000001), "壹亿零壹元 ");
    EXPECT_EQ(MoneyToCnUpper(200000000000), "贰仟亿元 ");
}

}  // namespace
}  // namespace tillora
