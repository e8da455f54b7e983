#include <gtest/gtest.h>

#include "capture/ocr_amount_text.h"
#include "util/amount_text.h"

namespace tillora {
namespace {

struct TextCase {
    const char* read;
    const char* amount;
};

// What the engine may return for a line, and the amount taken from it.
TEST(OcrTextToAmountTest, CleansUpAndKeepsOnlyCertainPositiveAmounts) {
    const TextCase cases[] = {
        {"12.50", "12.50"},
        {"12.5\n", "12.50"},
        {"  128.00 \n\f", "128.00"},
        {"12 500", "0.00"},   // digits both sides of a space: two numbers
        {"3 99.00", "0.00"},  // a quantity beside the price
        {"4 128.00", "0.00"},
        {"12 50", "0.00"},  // or a lost decimal point
        {"1 2.5 0", "0.00"},
        {"12.50\n3.00", "0.00"},  // two lines are no number
        {"O.5O", "0.50"},         // two letters O read as 0
        {"OOO", "0.00"},          // the third stays a letter
        {"0.00", "0.00"},
        {"", "0.00"},
        {".", "0.00"},
        {".5", "0.00"},
        {"7.", "0.00"},
        {"7.505", "0.00"},  // three decimals: not an amount
        {"-7.50", "0.00"},
        {"- 7.50", "0.00"},  // a minus sign before the number, even apart
        {"-\xC2\xA5 7.50", "0.00"},
        {"Total: \xE2\x88\x92 7.50", "0.00"},  // −
        {"7:50", "0.00"},                      // a colon between digits is no label's end
        {"AE Sys. 72", "0.00"},                // "394.72" with its whole part read as letters
        {"Bog, 72", "0.00"},
        {"12\xEF\xBC\x9A"
         "50",
         "0.00"},  // ：
        {"1e3", "0.00"},
        {"7,50", "0.00"},            // decimal comma: not ours
        {"12345678901.00", "0.00"},  // more digits than a till shows
        {"1,234.50", "1234.50"},
        {"12,580", "12580.00"},
        {"1.234.50", "1234.50"},  // separators read as points
        {"1,23.50", "0.00"},
        {"12,34,567.00", "0.00"},
        {"\xC2\xA5"
         "128.00",
         "128.00"},                       // ¥
        {"\xEF\xBF\xA5 36.80", "36.80"},  // ￥ and a blank
        {"\xC2\xA5"
         "2468 .13",
         "2468.13"},               // sign, then a split number
        {"al: 128.00", "128.00"},  // a label cut at the left edge
        {"\xE5\x90\x88\xE8\xAE\xA1\xEF\xBC\x9A"
         "7.50",
         "7.50"},  // 合计：
        {"Total 99.99", "99.99"},
        {"x2 36.80", "0.00"},  // a number in the label: which is the amount?
        {"36.80 / 2", "0.00"},
        {"it 1 2.5 0", "0.00"},
        {"19, 762.26", "19762.26"},  // the engine splits after a separator
        {"it 19, 762.26", "19762.26"},
        {"\xC2\xA5"
         "57, 063.07",
         "57063.07"},
        {"\xC2\xA5"
         "9 32",
         "0.00"},
        {"\xC2\xA5"
         "57 , 063.07",
         "0.00"},            // two blanks: not one number
        {"063.07", "0.00"},  // the end of a number cut short
        {"Total 1O.50", "10.50"},
        // A second number anywhere on the line, before the last colon too.
        {"\xE5\xBA\x94\xE6\x94\xB6:12.50 \xE5\xAE\x9E\xE6\x94\xB6:20.00", "0.00"},  // 应收: 实收:
        {"ja: 12.50 SWUEl: 20.00", "0.00"},
        {"it 7.79 HE:7006.11", "0.00"},
        {"12.50 Qty: 3", "0.00"},
        {"it:45.82 AH:8", "0.00"},
        {"Total: 12.50", "12.50"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(OcrTextToAmount(c.read), c.amount) << "read: " << c.read;
    }
}

// The digits of the number ending a line, wherever the engine split it;
// none when a digit stands before the number.
TEST(TrailingDigitRunsTest, SplitsWhereAnythingButDigitsStands) {
    using Runs = std::vector<std::string>;
    const struct {
        const char* read;
        Runs runs;
    } cases[] = {
        {"24424.58", {"24424", "58"}},
        {"\xC2\xA5"
         "24424 58\n",
         {"24424", "58"}},
        {"Total: 1,234 .50", {"1", "234", "50"}},
        {"Ait 6960.84 Z957.99", {}},  // another number before it
        {"x2 36.80", {}},
        {"12.50 Qty", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(TrailingDigitRuns(c.read), c.runs) << c.read;
}

TEST(OcrNumberIsWholeTest, ANumberWithoutItsPoint) {
    for (const char* whole : {"128", "合计 94937", "19, 762", "Total: 1,250"}) {
        EXPECT_TRUE(OcrNumberIsWhole(whole)) << whole;
    }
    for (const char* decimal : {"128.00", "¥394.72", "2468 .13", "1.234.50"}) {
        EXPECT_FALSE(OcrNumberIsWhole(decimal)) << decimal;
    }
}

TEST(OcrNumberHasOneDecimalTest, ALastDigitCutShort) {
    for (const char* cut : {"972.4", "合计 ¥1,250.5", "Total: 3.1"}) {
        EXPECT_TRUE(OcrNumberHasOneDecimal(cut)) << cut;
    }
    for (const char* other : {"972.47", "128", "19, 762", "1.234.50"}) {
        EXPECT_FALSE(OcrNumberHasOneDecimal(other)) << other;
    }
}

TEST(ParseAmountFenTest, PlainDecimalOnly) {
    EXPECT_EQ(ParseAmountFen("0.01"), 1);
    EXPECT_EQ(ParseAmountFen("36.8"), 3680);
    EXPECT_EQ(ParseAmountFen("9999999999.99"), 999999999999);
    for (const char* bad : {"", " 1", "1 ", "+1", "1.", ".1", "1.234", "1,5", "0x10", "1e2"}) {
        EXPECT_FALSE(ParseAmountFen(bad).has_value()) << bad;
    }
    EXPECT_EQ(FormatAmountCents(5), "0.05");
    EXPECT_EQ(FormatAmountCents(123456), "1234.56");
}

}  // namespace
}  // namespace tillora
