/*
 * Checks how a payment request becomes the text lines of a receipt, and how a configured printer
 * name is matched to an installed one. LaidOut runs the whole path: BuildReceiptLines makes
 * tab-separated lines, ParseReceiptLine splits each into size, alignment and text, and
 * LayoutReceiptText pads the text for the paper's width. The other tests call single steps with
 * edge values. Widths are counted in columns, where an ideograph takes two, so the expected blanks
 * follow from the column count of paper and font size.
 */
#include "print/receipt_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/printer_name.h"

namespace tillora {
namespace {

// The base request is a plain payment. Tests append entries to a copy to turn it into a refund or
// a reprint.
const std::vector<std::string> kRequest = {"SkTypeCn=微信", "SkAmount=12.50",
                                           "SkFlowNo=4200001234202612160001",
                                           "SkOperDate=2026/12/16 21:45:00"};

// Dereferences each parse result unchecked, so it relies on BuildReceiptLines producing only lines
// that ParseReceiptLine accepts.
std::vector<std::string> LaidOut(const std::vector<std::string>& request,
                                 const std::string& storeName, const std::string& paper) {
    std::vector<std::string> out;
    for (const std::string& line : BuildReceiptLines(request, storeName)) {
        out.push_back(LayoutReceiptText(*ParseReceiptLine(line), ReceiptPaperWidth(paper)));
    }
    return out;
}

TEST(ReceiptLayout, ColumnsPerPaperAndFontSize) {
    struct Case {
        const char* paper;
        int width;
        int at12;
        int at9;
    };
    // Only the exact texts "76" and "80" select the wider papers. Others, such as "57", the empty
    // text or "80 " with a trailing blank, fall back to the 58 width of 480.
    for (const Case c :
         {Case{"58", 480, 22, 30}, Case{"76", 635, 30, 40}, Case{"80", 720, 34, 44},
          Case{"57", 480, 22, 30}, Case{"", 480, 22, 30}, Case{"80 ", 480, 22, 30}}) {
        SCOPED_TRACE(c.paper);
        EXPECT_EQ(ReceiptPaperWidth(c.paper), c.width);
        EXPECT_EQ(ReceiptLineColumns(c.width, 12), c.at12);
        EXPECT_EQ(ReceiptLineColumns(c.width, 9), c.at9);
    }
}

// The advance follows size x 35 / 12, so 9 gives 26.25 and 6 gives 17.5. Halves go to the even
// neighbour, which is up for 17.5 and 87.5 but down for 52.5. A pixel row is units x dpi / 180
// with the fraction cut: 35 x 203 / 180 = 39.47 gives 39.
TEST(ReceiptLayout, AdvanceRoundsHalvesToEvenAndPixelRowsTruncate) {
    EXPECT_EQ(ReceiptLineAdvance(12), 35);
    EXPECT_EQ(ReceiptLineAdvance(9), 26);   // 26.25
    EXPECT_EQ(ReceiptLineAdvance(6), 18);   // 17.5 -> even 18
    EXPECT_EQ(ReceiptLineAdvance(30), 88);  // 87.5 -> even 88
    EXPECT_EQ(ReceiptLineAdvance(18), 52);  // 52.5 -> even 52
    EXPECT_EQ(ReceiptPixelRow(35, 180), 35);
    EXPECT_EQ(ReceiptPixelRow(35, 203), 39);    // 39.47
    // A product taken before the division stays whole here: 180 x 203 / 180 is 203, whereas a
    // rounded factor could land just below it and truncate to 202.
    EXPECT_EQ(ReceiptPixelRow(180, 203), 203);  // exact, no binary rounding below
    EXPECT_EQ(ReceiptPixelRow(61, 600), 203);   // 203.33
    EXPECT_EQ(ReceiptPixelRow(0, 1200), 0);
}

TEST(ReceiptLayout, NineLinesOn58mmPaper) {
    const auto lines = LaidOut(kRequest, "便利小店", "58");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "       便利小店");  // n = 22, L = 8: 7 blanks
    EXPECT_EQ(lines[1], "       收款凭证");
    // The star lines use the smaller font, so they fill 30 columns, while the centred lines are
    // measured against the 22 columns of size 12.
    EXPECT_EQ(lines[2], std::string(30, '*'));
    EXPECT_EQ(lines[3], "   交易类型:  微信");   // L = 15: (22 - 15) div 2 = 3
    EXPECT_EQ(lines[4], "   收款金额:  12.50");  // L = 16: 3 blanks
    EXPECT_EQ(lines[5], std::string(30, '*'));
    EXPECT_EQ(lines[6], "流水编号:");
    EXPECT_EQ(lines[7], "4200001234202612160001");
    EXPECT_EQ(lines[8], "付款时间:2026/12/16 21:45:00");
}

// A refund's paper must not read as a payment; a reprint says so and keeps
// both numbers of the original.
TEST(ReceiptLayout, RefundVoucherAndMarkedReprint) {
    struct Case {
        std::vector<std::string> extra;
        std::vector<std::string> lines;  // from the title on, blank-padding dropped
    };
    const std::string stars(30, '*');
    // The lower-case command shows that its case does not matter. A reprint adds the order number
    // as two lines ahead of the flow number, unless both numbers are equal.
    const Case cases[] = {
        {{"SkCommand=clearpay"},
         {"退款凭证", stars, "交易类型:  微信", "退款金额:  12.50", stars,
          "流水编号:", "4200001234202612160001", "退款时间:2026/12/16 21:45:00"}},
        {{"SkReprint=Y", "SkOrderNo=ReVav-10001-20261216214500"},
         {"收款凭证（重打）", stars, "交易类型:  微信", "收款金额:  12.50", stars,
          "订单编号:", "ReVav-10001-20261216214500", "流水编号:", "4200001234202612160001",
          "付款时间:2026/12/16 21:45:00"}},
        // The same number twice is printed once.
        {{"SkReprint=Y", "SkOrderNo=4200001234202612160001"},
         {"收款凭证（重打）", stars, "交易类型:  微信", "收款金额:  12.50", stars,
          "流水编号:", "4200001234202612160001", "付款时间:2026/12/16 21:45:00"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> request = kRequest;
        request.insert(request.end(), c.extra.begin(), c.extra.end());
        std::vector<std::string> lines = LaidOut(request, "便利小店", "58");
        // Only leading blanks go, so the two blanks after a label's colon are still compared.
        for (std::string& line : lines) line.erase(0, line.find_first_not_of(' '));
        // Starts at the second line because the first is the store name, the same in each case.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.lines)
            << c.extra.front();
    }
}

TEST(ReceiptLayout, WiderPapersCentreInMoreColumns) {
    const auto at76 = LaidOut(kRequest, "便利小店", "76");
    EXPECT_EQ(at76[0], std::string(11, ' ') + "便利小店");
    EXPECT_EQ(at76[2], std::string(40, '*'));
    const auto at80 = LaidOut(kRequest, "便利小店", "80");
    EXPECT_EQ(at80[0], std::string(13, ' ') + "便利小店");  // (34 - 8) / 2
    // The label and value take 15 columns: 8 for the four ideographs, 1 for the colon, 2 blanks
    // and 4 for the value. (34 - 15) div 2 = 9.
    EXPECT_EQ(at80[3], std::string(9, ' ') + "交易类型:  微信");
    EXPECT_EQ(at80[2], std::string(44, '*'));
    EXPECT_EQ(at80[5], std::string(44, '*'));
}

TEST(ReceiptLayout, EdgeTexts) {
    // An empty type loses the label's two trailing blanks.
    const auto noType = LaidOut({"SkAmount=1.00"}, "", "58");
    EXPECT_EQ(noType[0], "");
    EXPECT_EQ(noType[3], "     交易类型:");  // (22 - 11) div 2 = 5 blanks
    EXPECT_EQ(noType[7], "");
    EXPECT_EQ(noType[8], "付款时间:");

    // Too long for the line: printed unpadded.
    const std::string longName = "一二三四五六七八九十壹贰";  // 24 bytes > 22
    // Twelve ideographs need 24 columns, more than the 22 available, so there is no padding, and
    // the text is not cut either.
    EXPECT_EQ(LaidOut(kRequest, longName, "58")[0], longName);
    EXPECT_EQ(LayoutReceiptText({9, "S", std::string(35, '-')}, 480), std::string(35, '-'));
    // "S" fills the line from the left with the text's first character: 30 columns less 2 for "ab"
    // leaves 28 times 'a'. This is how a single '*' can become a full star line.
    EXPECT_EQ(LayoutReceiptText({9, "S", "ab"}, 480), std::string(28, 'a') + "ab");
    // Empty text has no first character to repeat, so it stays empty.
    EXPECT_EQ(LayoutReceiptText({9, "S", ""}, 480), "");
    // An unknown alignment adds no padding. Trailing blanks and tabs are dropped while leading
    // blanks stay.
    EXPECT_EQ(LayoutReceiptText({12, "X", "  left  \t"}, 480), "  left");
}

TEST(ReceiptLayout, ParsesTheLineFormat) {
    const auto line = ParseReceiptLine("12\tC\t收款凭证");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->size, 12);
    EXPECT_EQ(line->align, "C");
    EXPECT_EQ(line->text, "收款凭证");
    EXPECT_EQ(ParseReceiptLine("9\tL\ta\tb")->text, "a");  // a TAB ends the text
    // A size that is not a number, or is zero, gives no line at all, so callers must test the
    // result before using it.
    EXPECT_FALSE(ParseReceiptLine("x\tL\ttext"));
    EXPECT_FALSE(ParseReceiptLine("0\tL\ttext"));
}

TEST(ReceiptLayout, RequestValuesAndFooterCount) {
    // The value starts after the first '=', so later ones belong to it. The name must match in
    // full: "SkFlowNoX" is not "SkFlowNo".
    EXPECT_EQ(RequestValue({"A=1", "SkFlowNo=x=y"}, "SkFlowNo"), "x=y");
    EXPECT_EQ(RequestValue({"SkFlowNoX=1"}, "SkFlowNo"), "");
    const struct {
        const char* setting;
        int lines;
    } footers[] = {
        {"1", 1},   {"5", 5},   {"10", 10},         {"", 3},  {"2.5", 3},
        {"abc", 3}, {"11", 10}, {"2147483647", 10}, {"0", 1}, {"-2147483648", 1},
    };
    // Whole numbers are clamped to 1 to 10, so "11" gives 10 and "0" gives 1. Text that is not a
    // whole number gives the default 3.
    for (const auto& f : footers) EXPECT_EQ(ReceiptFooterCount(f.setting), f.lines) << f.setting;
}

TEST(PrinterName, MatchesOnTheLastPartWithoutCase) {
    const std::vector<std::string> installed = {"PDF", "\\\\shop-pc\\XP-58", "XP-80", "xp-58"};
    // Names are compared from after the last backslash or colon, ignoring case. The result is the
    // index of the first match, or -1.
    EXPECT_EQ(FindPrinterIndex("XP-80", installed), 2);
    EXPECT_EQ(FindPrinterIndex("xp-80", installed), 2);
    // A network printer's full name, or another server's printer of the same
    // short name, matches the first printer of that short name.
    EXPECT_EQ(FindPrinterIndex("\\\\shop-pc\\XP-58", installed), 1);
    EXPECT_EQ(FindPrinterIndex("\\\\other\\xp-58", installed), 1);
    EXPECT_EQ(FindPrinterIndex("IPP:XP-80", installed), 2);
    EXPECT_EQ(FindPrinterIndex("XP-76", installed), -1);
    // An empty name matches nothing, so a missing setting cannot select a printer by accident.
    EXPECT_EQ(FindPrinterIndex("", installed), -1);
}

}  // namespace
}  // namespace tillora
