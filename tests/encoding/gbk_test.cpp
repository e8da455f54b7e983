/*
 * Checks conversion between UTF-8 and GBK both ways, with question marks for bytes that do not
 * decode, and the UTF-8 validity check.
 */
#include "encoding/gbk.h"

#include <gtest/gtest.h>

namespace tillora {
namespace {

TEST(Gbk, ConvertsChineseBothWays) {
    const std::string gbk = Utf8ToGbk("收款12");
    // The literal is split because a hex escape would swallow the digits 12 after EE.
    EXPECT_EQ(gbk,
              "\xCA\xD5\xBF\xEE"
              "12");
    EXPECT_EQ(GbkToUtf8(gbk), "收款12");
    // Chinese characters take two bytes, ASCII one: 4 + 1 + 2 + 2 = 9.
    EXPECT_EQ(GbkLength("合计:12元"), 9U);
}

TEST(Gbk, UndecodableBytesBecomeQuestionMarks) {
    EXPECT_EQ(GbkToUtf8("a\xFF"
                        "b"),
              "a?b");
    EXPECT_EQ(GbkToUtf8("\xCA\xD5\xBF"), "收?");  // a character cut short
    EXPECT_EQ(Utf8ToGbk("a\xC3"
                        "b"),
              "a?b");
}

TEST(Utf8, ValidityCheck) {
    EXPECT_TRUE(IsValidUtf8("plain 收款"));
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_FALSE(IsValidUtf8("\xE6\x94"));  // cut short
    EXPECT_FALSE(IsValidUtf8("\xCA\xD5"));  // GBK bytes
    EXPECT_FALSE(
        IsValidUtf8("a\x80"
                    "b"));
}

}  // namespace
}  // namespace tillora
