// The customer-display parse core: recognised totals, the amount rule, and
// the bound on DisplayBuf.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "capture/display_parse.h"

namespace tillora {
namespace {

const std::string kEsc = "\x1b";
const std::string kTotal = kEsc + "s2";

struct ChunkCase {
    const char* name;
    std::vector<std::string> chunks;
    // What each chunk gives: the amount, or "" when none is recognised.
    std::vector<std::string> amounts;
};

// Chunks go through AppendDisplayChunk and ParseDisplayAmount as the receive
// handler sends them; after a recognised amount DisplayBuf holds no total
// command any more.
TEST(DisplayParseTest, ChunksGiveTheirTotals) {
    const ChunkCase cases[] = {
        {"one frame in one chunk", {kEsc + "QA12.50\r" + kTotal}, {"12.50"}},
        {"split after the digits 12", {kEsc + "QA12", ".50\r" + kTotal}, {"", "12.50"}},
        {"split inside the command", {kEsc + "QA3.20\r" + kEsc, "s2"}, {"", "3.20"}},
        {"split after ESC s", {kEsc + "QA3.20\r" + kEsc + "s", "2"}, {"", "3.20"}},
        {"two totals: the second", {"8.00\r" + kTotal + "9.50\r" + kTotal}, {"9.50"}},
        {"lamp command before the amount",
         {kEsc +
          "s1"
          "12.50\r" +
          kTotal},
         {"12.50"}},
        {"forward scan without a CR", {kTotal + "7.30"}, {"7.30"}},
        {"forward amount in a later chunk", {kTotal, "7.30"}, {"", "7.30"}},
        {"forward amount ends at ESC", {kTotal + "7.30" + kEsc + "QB"}, {"7.30"}},
        {"non-amount byte before the CR", {kEsc + "QA12.50A\r" + kTotal + "6.10"}, {"6.10"}},
        {"non-amount byte, nothing after", {kEsc + "QA12.50A\r" + kTotal}, {""}},
        {"lone dot, forward scan decides", {kEsc + "QA.\r" + kTotal + "4.40"}, {"4.40"}},
        {"lone dot, nothing after", {kEsc + "QA.\r" + kTotal, "."}, {"", ""}},
        {"no total command at all", {kEsc + "QA12.50\r", "abc\r\n"}, {"", ""}},
        {"one decimal stays as found", {kEsc + "QA12.5\r" + kTotal}, {"12.5"}},
        {"whole number", {kEsc + "QA36\r" + kTotal}, {"36"}},
        {"ESC ends the backward scan", {"5.00\r" + kEsc + "QA" + kTotal + "1.10"}, {"1.10"}},
        {"bytes between CR and command", {kEsc + "QA2.30\r\n" + kTotal}, {"2.30"}},
        {"CRs in a row", {kEsc + "QA2.30\r\r" + kTotal}, {"2.30"}},
        // Two display lines are not one number.
        {"run ends at an earlier CR", {kEsc + "QA12\r34\r" + kTotal}, {"34"}},
        // Not plain decimals with at most two decimals: the forward scan decides.
        {"three decimals", {kEsc + "QA12.505\r" + kTotal + "1.00"}, {"1.00"}},
        {"two points", {kEsc + "QA1.2.3\r" + kTotal}, {""}},
        {"trailing point", {kEsc + "QA12.\r" + kTotal}, {""}},
        {"leading point", {kEsc + "QA.50\r" + kTotal}, {""}},
        {"amount after an old failed total",
         {kEsc + "QA.\r" + kTotal, "x", kTotal + "9.90"},
         {"", "", "9.90"}},
        // The head of the next frame after a total belongs to the next total.
        {"next frame's head in the same chunk",
         {kEsc + "QA36.80\r" + kTotal + kEsc + "QA1", "23.45\r" + kTotal},
         {"36.80", "123.45"}},
        {"next amount begun in the same chunk",
         {"8.00\r" + kTotal + "9.5", "0\r" + kTotal},
         {"8.00", "9.50"}},
        {"forward amount, then the next frame",
         {kTotal + "7.30" + kEsc + "QA2", "2.00\r" + kTotal},
         {"7.30", "22.00"}},
        // A sign, a second number or a misplaced comma: no amount at all,
        // and the forward scan does not decide instead.
        {"minus sign", {kEsc + "QA-5.00\r" + kTotal}, {""}},
        {"minus sign apart", {kEsc + "QA- 5.00\r" + kTotal + "5.00"}, {""}},
        {"trailing minus", {kEsc + "QA5.00-\r" + kTotal}, {""}},
        {"digit a blank before", {kEsc + "QA1 234.50\r" + kTotal}, {""}},
        {"bad comma", {kEsc + "QA12,34.50\r" + kTotal + "1.00"}, {""}},
        {"comma after the point", {kEsc + "QA1.234,50\r" + kTotal}, {""}},
        {"forward bad comma", {kTotal + "1,2345.00"}, {""}},
        {"eleven whole digits", {kEsc + "QA12345678901.00\r" + kTotal}, {""}},
        // Thousands commas where they belong are dropped.
        {"thousands", {kEsc + "QA1,234.50\r" + kTotal}, {"1234.50"}},
        {"millions", {kEsc + "QA  1,234,567\r" + kTotal}, {"1234567"}},
        {"forward thousands", {kTotal + "12,580.00"}, {"12580.00"}},
        {"thousands split over chunks", {kEsc + "QA1,2", "34.50\r" + kTotal}, {"", "1234.50"}},
        {"ten whole digits", {kEsc + "QA1234567890.00\r" + kTotal}, {"1234567890.00"}},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string displayBuf;
        ASSERT_EQ(c.chunks.size(), c.amounts.size());
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            AppendDisplayChunk(displayBuf, c.chunks[i]);
            const std::string before = displayBuf;
            std::string amount = "unset";
            const bool recognised = ParseDisplayAmount(displayBuf, amount);
            EXPECT_EQ(recognised ? amount : "", c.amounts[i]) << "chunk " << i;
            if (recognised) {
                EXPECT_EQ(displayBuf.find(kTotal), std::string::npos);
            } else {
                EXPECT_EQ(displayBuf, before) << "a failed parse leaves DisplayBuf as it was";
            }
        }
    }
}

TEST(DisplayParseTest, AmountTextIsAPlainDecimalWithAtMostTwoDecimals) {
    for (const char* good : {"0", "12", "12.5", "12.50", "0.01", "007.10", "1234567890.99"}) {
        EXPECT_TRUE(IsDisplayAmountText(good)) << good;
    }
    for (const char* bad : {"", ".", "12.", ".5", "12.505", "1.2.3", "+1", "-1", "1e3", " 1", "1 ",
                            "nan", "inf", "0x10", "1,00", "12345678901"}) {
        EXPECT_FALSE(IsDisplayAmountText(bad)) << bad;
    }
    EXPECT_EQ(DisplayTotalFrame("36.80"), kEsc + "QA36.80\r" + kTotal);
}

// Dropping bytes in front never changes what a later total gives: random
// streams parsed with the bound and without it agree chunk by chunk.
TEST(DisplayParseTest, DroppedBytesNeverChangeARecognisedAmount) {
    const std::string alphabet[] = {kEsc, "s", "2", "\r", "1", "5", ".", "Q", "A", kTotal, "7.25"};
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<int> length(1, 12);
    std::size_t recognisedCount = 0;
    for (int stream = 0; stream < 400; ++stream) {
        std::string bounded;
        std::string whole;
        for (int chunk = 0; chunk < 30; ++chunk) {
            std::string bytes;
            for (int n = length(random); n > 0; --n) bytes += alphabet[pick(random)];
            AppendDisplayChunk(bounded, bytes);
            whole += bytes;
            std::string fromBounded;
            std::string fromWhole;
            const bool recognised = ParseDisplayAmount(bounded, fromBounded);
            ASSERT_EQ(ParseDisplayAmount(whole, fromWhole), recognised) << "stream " << stream;
            ASSERT_EQ(fromBounded, fromWhole) << "stream " << stream;
            recognisedCount += recognised;
            ASSERT_LE(bounded.size(), whole.size());
        }
    }
    EXPECT_GT(recognisedCount, 100u);
}

TEST(DisplayParseTest, DisplayBufStaysBoundedWithoutTotals) {
    std::string displayBuf;
    const std::string chunk(4096, 'x');
    // An amount line and then a day of text without ESC: only the line matters.
    AppendDisplayChunk(displayBuf, kEsc + "QA12.50\r");
    for (int i = 0; i < 64; ++i) AppendDisplayChunk(displayBuf, chunk);
    EXPECT_LE(displayBuf.size(), kDisplayBufLimit);
    // Frames that never light the total lamp keep only their last frame.
    for (int i = 0; i < 1000; ++i) AppendDisplayChunk(displayBuf, kEsc + "QA1.00\r" + kEsc + "s1");
    EXPECT_LT(displayBuf.size(), 32u);
    // Digits without end are cut at the bound, never kept as the tail of an amount.
    for (int i = 0; i < 64; ++i) AppendDisplayChunk(displayBuf, std::string(4096, '1'));
    EXPECT_LE(displayBuf.size(), kDisplayBufLimit);
    AppendDisplayChunk(displayBuf, "\r" + kTotal);
    std::string amount;
    EXPECT_FALSE(ParseDisplayAmount(displayBuf, amount)) << amount.size() << " digits";
}

// A total that arrives after a long open frame is still recognised whole.
TEST(DisplayParseTest, TotalAfterALongOpenFrameIsKept) {
    std::string displayBuf;
    AppendDisplayChunk(displayBuf, kEsc + "QA");
    for (int i = 0; i < 40; ++i) AppendDisplayChunk(displayBuf, std::string(4096, 'x'));
    AppendDisplayChunk(displayBuf, "36.8");
    AppendDisplayChunk(displayBuf, "0\r" + kEsc);
    EXPECT_LE(displayBuf.size(), kDisplayBufLimit);
    AppendDisplayChunk(displayBuf, "s2");
    std::string amount;
    ASSERT_TRUE(ParseDisplayAmount(displayBuf, amount));
    EXPECT_EQ(amount, "36.80");
}

}  // namespace
}  // namespace tillora
