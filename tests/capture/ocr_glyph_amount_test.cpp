// The glyph reader on lines drawn here: what it reads, and the lines it
// must refuse whatever its glyphs look like.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cstring>

#include "capture/ocr_glyph_amount.h"
#include "capture/ocr_glyph_holes.h"
#include "capture/ocr_glyphs.h"
#include "capture/ocr_image_prep.h"
#include "tests/capture/pixel_art.h"

namespace tillora {
namespace {

struct Line {
    const char* face;
    int pixels;
    bool smooth;
    int spacing;  // pixels added between characters; below 0 they touch
    const char* shown;
};

// The line black on white, prepared as the timer prepares its capture.
QImage Draw(const Line& line) {
    QFont font(line.face);
    font.setPixelSize(line.pixels);
    font.setBold(line.spacing < 0);
    font.setLetterSpacing(QFont::AbsoluteSpacing, line.spacing);
    if (!line.smooth) font.setStyleStrategy(QFont::NoAntialias);
    const QString text = QString::fromUtf8(line.shown);
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 16, metrics.height() + 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, line.smooth);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(8, 4 + metrics.ascent(), text);
    painter.end();
    const OcrText cut = CropOcrText(image);
    EXPECT_FALSE(cut.doubtful) << line.shown;
    return cut.image;
}

std::string Read(const Line& line) {
    const GlyphReading read = ReadGlyphs(Draw(line));
    EXPECT_EQ(read.spaced.isNull(), read.amount == "0.00") << line.shown;
    return read.amount;
}

// A bar `rows` high from the right edge of the glyph in `box` to the next
// glyph's ink, at the glyph's first inked row there.
QImage JoinToNext(QImage image, const QRect& box, int rows) {
    int y = box.top();
    while (image.pixelColor(box.right(), y).value() > 127) ++y;
    for (int row = y; row < y + rows; ++row) {
        for (int x = box.right() + 1; image.pixelColor(x, y).value() > 127; ++x) {
            image.setPixelColor(x, row, Qt::black);
        }
    }
    return image;
}

TEST(GlyphAmountTest, ReadsTheNumberAfterItsLabel) {
    const struct {
        Line line;
        const char* amount;
    } cases[] = {
        {{"DejaVu Sans", 24, true, 0, "128.00"}, "128.00"},
        {{"Liberation Sans", 16, false, 0, "1,234.50"}, "1234.50"},
        {{"Noto Sans CJK SC", 20, true, 0, "¥36.80"}, "36.80"},
        {{"WenQuanYi Micro Hei", 18, true, 0, "合计 7.05"}, "7.05"},
        {{"Liberation Mono", 22, true, 0, "应收金额:91.46"}, "91.46"},
        {{"Noto Sans CJK SC", 28, true, 0, "实收金额 380.56"}, "380.56"},
        {{"Noto Sans CJK SC", 36, true, -1, "实收金额 168.05"}, "168.05"},
        {{"Liberation Mono", 20, false, 0, "TOTAL 40.00"}, "40.00"},
        // A Chinese font's full-width colon, higher than the digits.
        {{"Liberation Serif", 20, false, -1, "合计：512.78"}, "512.78"},
        {{"Liberation Serif", 24, true, -1, "合计：512.78"}, "512.78"},
        // A yuan sign shorter than the digits.
        {{"Nimbus Mono PS", 24, true, -1, "¥734.45"}, "734.45"},
        {{"Nimbus Mono PS", 24, false, -1, "应收金额:¥468.65"}, "468.65"},
        // A small comma without its tail, like a point.
        {{"URW Gothic", 13, false, 0, "9,149.51"}, "9149.51"},
        {{"URW Gothic", 24, true, 0, "5,856.91"}, "5856.91"},
        // Bold and set tight: a comma run into the digit after it, and
        // the letters of the label run together.
        {{"Nimbus Sans", 20, false, -1, "TOTAL 5,437.90"}, "5437.90"},
        // The middle stroke of "小" alone looks like a 1.
        {{"WenQuanYi Micro Hei", 36, true, 0, "小计:8.59"}, "8.59"},
        {{"WenQuanYi Micro Hei", 14, true, 0, "小计:8.59"}, "8.59"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.line), c.amount) << c.line.shown;
}

// The "十" and "讠" of a small "计" look like 1s, and are none.
TEST(GlyphAmountTest, SmallChineseLabelHoldsNoDigit) {
    for (const Line& line : {Line{"DejaVu Sans", 12, true, 0, "合计 55.55"},
                             Line{"Liberation Sans", 12, true, 0, "合计 86.40"},
                             Line{"Nimbus Sans", 12, true, 0, "合计 86.40"}}) {
        const std::string shown = line.shown;
        EXPECT_EQ(Read(line), shown.substr(shown.find(' ') + 1)) << line.shown;
    }
}

// Digits whose ink touches in a thin joint (bold or tightly set text) are
// cut apart there; ink run together more broadly is read right or not at
// all.
TEST(GlyphAmountTest, CutsTouchingDigitsApartAtAThinJoint) {
    const QImage drawn = Draw({"DejaVu Sans", 24, true, 0, "36.80"});
    const std::vector<Glyph> glyphs = SplitIntoGlyphs(drawn);
    ASSERT_EQ(glyphs.size(), 5U);
    // 3 and 6 joined, and 8 and 0.
    const auto join = [&](int rows) {
        const QImage joined =
            JoinToNext(JoinToNext(drawn, glyphs[0].box, rows), glyphs[3].box, rows);
        EXPECT_EQ(SplitIntoGlyphs(joined).size(), 3U);
        return ReadGlyphs(joined).amount;
    };
    EXPECT_EQ(join(1), "36.80");
    const std::string broad = join(8);
    EXPECT_TRUE(broad == "36.80" || broad == "0.00") << broad;
}

// Whatever the glyphs, these lines hold no one amount to charge: a number
// before the label or beside the amount, a count before its Chinese unit
// (apart, or run into it), a minus, no point or one decimal (a point lost,
// or the end of the amount cut off).
TEST(GlyphAmountTest, RefusesLinesWithoutOneClearAmount) {
    const Line lines[] = {
        {"DejaVu Sans", 24, true, 0, "x2 36.80"},
        {"Liberation Sans", 20, true, 0, "单价 19.30 合计 8.38"},
        {"P052", 16, true, 0, "合计 6960.84 找零:957.99"},
        {"DejaVu Sans", 24, true, 0, "12.50  3"},
        {"Liberation Sans", 22, true, 0, "- 7.50"},
        {"DejaVu Sans", 24, true, 0, "1250"},
        {"DejaVu Sans", 24, true, 0, "12.5"},
        {"Liberation Mono", 20, true, 0, "3   99.00"},
        {"DejaVu Sans", 24, true, 0, "12.50 元"},
        {"DejaVu Sans", 20, true, 0, "12.50Y"},
        {"DejaVu Sans", 20, true, 0, "-¥5.36"},
        {"DejaVu Sans", 20, true, 0, "合计 -¥128.00"},
        // The yuan sign's arm reaches over the minus's last column; the
        // colon's dots meet the minus at its corners.
        {"WenQuanYi Micro Hei", 36, false, -1, "合计:-¥47.84"},
        {"Nimbus Sans", 14, false, -1, "合计:-¥47.84"},
        {"Liberation Mono", 28, true, 0, "3件 1792.86"},
        {"Liberation Sans", 16, true, 0, "Total: 1盒 2756.32"},
        {"DejaVu Serif", 28, false, -1, "小计:5瓶 599.46"},
        {"Noto Sans CJK SC", 20, false, -1, "7个 802.89"},
        {"Liberation Sans", 28, true, -1, "Total: 1盒 2756.32"},
        // A digit before a "十" is no part of it, as the "讠" of "计" is.
        {"DejaVu Sans", 16, true, 0, "7十 12.50"},
    };
    for (const Line& line : lines) EXPECT_EQ(Read(line), "0.00") << line.shown;
}

// A monospace face gives every character a cell: its O and l are read as
// 0 and 1, its point or comma stands apart from the digits beside it. The
// word's letters are no number before the label, a point in its own cell
// is the number's point; a number before the label, a space beside the
// point, or a point two cells from a digit still leave no amount.
TEST(GlyphAmountTest, MonospaceWordsAndPointsKeepTheirCells) {
    const struct {
        Line line;
        const char* amount;
    } cases[] = {
        {{"DejaVu Sans Mono", 24, true, 0, "TOTAL 27.50"}, "27.50"},
        {{"DejaVu Sans Mono", 32, false, 0, "TOTAL 251.49"}, "251.49"},
        {{"Liberation Mono", 14, true, 0, "Total: 434.63"}, "434.63"},
        {{"Nimbus Mono PS", 13, false, 0, "9,879.58"}, "9879.58"},
        {{"DejaVu Sans Mono", 24, true, 0, "10 TOTAL 27.50"}, "0.00"},
        {{"DejaVu Sans Mono", 24, true, 0, "TOTAL 10 27.50"}, "0.00"},
        {{"Nimbus Mono PS", 16, false, 0, "2.50 Total: 1.68"}, "0.00"},
        {{"Nimbus Mono PS", 16, false, 0, "161  .53"}, "0.00"},
        {{"Nimbus Mono PS", 16, false, 0, "161.  53"}, "0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.line), c.amount) << c.line.shown;
}

// Bold text set tight runs the label into the number's first digit, more
// than a thin joint: the label ends in a digit and is no label alone, so
// "468.65" never reads 68.65 or 8.65.
TEST(GlyphAmountTest, LabelRunIntoTheFirstDigitHidesNoDigit) {
    const Line lines[] = {
        {"Liberation Sans", 14, false, -1, "应收金额:¥468.65"},
        {"DejaVu Serif", 13, true, -1, "应收金额:468.65"},
        {"DejaVu Sans", 13, true, -1, "应收金额:468.65"},
    };
    for (const Line& line : lines) {
        const std::string read = Read(line);
        EXPECT_TRUE(read == "468.65" || read == "0.00") << line.shown << ": " << read;
    }
}

// An amount the engine read alone counts only when the line's glyphs bear
// it out: a digit for each digit-sized glyph, and for a number read
// without a point, no point-sized ink, no gap where a point could have
// been, and digits that could not lose one.
TEST(GlyphAmountTest, EngineAmountMustFitTheGlyphs) {
    const struct {
        Line line;
        const char* amount;
        bool whole;
        bool fits;
    } cases[] = {
        {{"DejaVu Sans", 24, true, 0, "128"}, "128.00", true, true},
        {{"Liberation Mono", 20, false, 0, "TOTAL 128"}, "128.00", true, true},
        {{"Liberation Sans", 22, true, 0, "合计:1250"}, "1250.00", true, true},
        {{"DejaVu Sans", 24, true, 0, "¥1445.92"}, "1445.92", false, true},
        {{"DejaVu Sans", 24, true, 0, "¥1445.92"}, "445.92", false, false},
        {{"Liberation Sans", 20, true, 0, "应收金额:¥394.72"}, "72.00", true, false},
        {{"DejaVu Sans", 24, true, 0, "949.37"}, "94937.00", true, false},
        {{"DejaVu Sans", 24, true, 0, "949 37"}, "94937.00", true, false},
        // A font that draws no point keeps its place: a punctuation space.
        {{"DejaVu Sans", 24, true, 0, "949\u200837"}, "94937.00", true, false},
        {{"Liberation Sans", 20, false, 0, "12 50"}, "1250.00", true, false},
        // Small hard-edged text: a point run into the digit after it, or
        // drawn as no pixel at all.
        {{"Nimbus Sans Narrow", 16, false, 0, "4.26"}, "426.00", true, false},
        {{"Liberation Sans", 9, false, 0, "4.26"}, "426.00", true, false},
        // Two numbers a space apart, read as one.
        {{"Noto Serif CJK SC", 48, true, 0, "2 9.95"}, "29.95", false, false},
        {{"DejaVu Sans", 24, true, 0, "Qty: 4 9.95"}, "49.95", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GlyphsBearOut(Draw(c.line), c.amount, c.whole), c.fits)
            << c.line.shown << " as " << c.amount;
    }
}

// Digits run together count as many as the decimals' pitch fits in their
// width: "66.69" of 7 px is no 6.69. A yuan sign run into the first digit
// is no digit.
TEST(GlyphAmountTest, DigitsRunTogetherCountAsTheirWidthHolds) {
    // clang-format off
    const QImage sixtySix = CropOcrText(test::PixelArt({
        "  ##  ##      ##  ###",
        " #   #       #   #  #",
        "##  ##      ##   #   #",
        "# ### ##    # ##  ####",
        "##  ##  #   ##  #   ##",
        " #  ##  #    #  #   #",
        " ### ###  #  ###  ##",
    }, 1, 8)).image;
    const QImage yuanRunIn = CropOcrText(test::PixelArt({
        "#   # ###   #### ####  ###   #### ####",
        " # # #      #       # #         # #",
        " # # #      #       # #         # #",
        " ### ####   ###   ##  ####    ##  ###",
        "  #  #  #      #    # #  #      #    #",
        " ### #  #      #    # #  #      #    #",
        "  #   ##  # ###  ###   ##  # ###  ###",
        "          #",
    }, 2, 8)).image;
    // clang-format on
    EXPECT_FALSE(GlyphsBearOut(sixtySix, "6.69", false));
    EXPECT_TRUE(GlyphsBearOut(sixtySix, "66.69", false));
    EXPECT_TRUE(GlyphsBearOut(yuanRunIn, "6536.35", false));
}

// Two digits joined, cut apart at their joint, are read surely: the
// engine's other digits there are a disagreement ("93.53" of 8 px read
// 98.58).
TEST(GlyphAmountTest, EngineDigitsAgreeWithTouchingDigitsCutApart) {
    const QImage drawn = Draw({"DejaVu Sans", 24, true, 0, "93.53"});
    const std::vector<Glyph> glyphs = SplitIntoGlyphs(drawn);
    ASSERT_EQ(glyphs.size(), 5U);
    const QImage joined = JoinToNext(drawn, glyphs[3].box, 1);
    ASSERT_EQ(SplitIntoGlyphs(joined).size(), 4U);
    EXPECT_FALSE(GlyphsBearOut(joined, "98.58", false));
    EXPECT_TRUE(GlyphsBearOut(joined, "93.53", false));
}

// Leading digits drawn a little taller than the rest, on the same line, are
// no label to drop, apart or run together: "139.22" never reads 9.22.
TEST(GlyphAmountTest, TallerDigitsOnTheLineAreNoLabel) {
    const struct {
        const char* lead;
        int leadPixels;
        int leadSpacing;
        const char* rest;
        int restPixels;
        const char* whole;
    } cases[] = {
        {"13", 26, 0, "9.22", 24, "139.22"},
        {"13", 29, 0, "9.22", 24, "139.22"},
        {"145", 16, -3, "79.13", 14, "14579.13"},
    };
    for (const auto& c : cases) {
        QImage image(200, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        QFont taller("DejaVu Sans");
        taller.setPixelSize(c.leadPixels);
        taller.setLetterSpacing(QFont::AbsoluteSpacing, c.leadSpacing);
        painter.setFont(taller);
        painter.drawText(6, 32, c.lead);
        const int after = 6 + QFontMetrics(taller).horizontalAdvance(c.lead);
        QFont font("DejaVu Sans");
        font.setPixelSize(c.restPixels);
        painter.setFont(font);
        painter.drawText(after + 1, 32, c.rest);
        painter.end();
        const OcrText cut = CropOcrText(image);
        ASSERT_FALSE(cut.doubtful);
        const std::string read = ReadGlyphs(cut.image).amount;
        EXPECT_TRUE(read == c.whole || read == "0.00") << c.lead << " " << c.rest << ": " << read;
    }
}

// Two holes, one above the other, each a bowl's room: an 8, and no other
// digit, however its strokes meet. Pinched between them: a round 8, not a
// zero whose dot joins its sides.
TEST(GlyphAmountTest, OnlyAnEightClosesTwoHolesOneAboveTheOther) {
    // clang-format off
    const struct {
        std::vector<const char*> glyph;
        bool stacked;
        bool pinched;
    } cases[] = {
        {{" #### ", "##  ##", "#    #", "##  ##", " #### ", "##  ##", "#    #", "##  ##", " #### "}, true, true},
        // Strokes that meet corner to corner still close a hole.
        {{" #### ", "##  ##", "#    #", "##  ##", " ###  ", " #  # ", "#    #", "##  ##", " #### "}, true, true},
        {{"  ### ", " ##  #", "##    ", "######", "##   #", "##   #", "##   #", " #   #", "  ### "}, false, false},
        {{" #### ", "##  ##", "#    #", "##  ##", " #####", "     #", "     #", "    ## ", " ###  "}, false, false},
        {{" #### ", "##  ##", "#    #", "#    #", "#    #", "#    #", "#    #", "##  ##", " #### "}, false, false},
        // A slashed zero: two holes side by side.
        {{" #### ", "##  ##", "#   ##", "#  # #", "# #  #", "##   #", "#    #", "##  ##", " #### "}, false, false},
        {{" #### ", "##  ##", "#    #", "#    #", "######", "######", "#    #", "#    #", "##  ##", " #### "}, true, false},
        // A bold 6 whose strokes leave a speck between them.
        {{"  ####", " ## # ", "##### ", "###  #", "##   #", "##   #", "##   #", " #   #", "  ### "}, false, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        const std::vector<Glyph> glyphs = SplitIntoGlyphs(
            test::PixelArt(c.glyph, 1, 0).convertToFormat(QImage::Format_Grayscale8));
        ASSERT_EQ(glyphs.size(), 1u) << c.glyph[0];
        EXPECT_EQ(TwoHolesStacked(glyphs[0]), c.stacked) << c.glyph[3] << "|" << c.glyph[4];
        EXPECT_EQ(PinchedBetweenTwoHoles(glyphs[0]), c.pinched) << c.glyph[3] << "|" << c.glyph[4];
    }
}

// A line drawn pixel by pixel and the amount the glyph reader must read.
struct ArtLine {
    std::vector<const char*> art;
    const char* amount;
};

std::string ReadArt(const std::vector<const char*>& art, int margin, int scale = 1) {
    const OcrText cut = CropOcrText(test::PixelArt(art, scale, margin));
    EXPECT_FALSE(cut.doubtful) << art[0];
    return ReadGlyphs(cut.image).amount;
}

// Small hard-edged 8s the templates are unsure of are read by their two
// bowls, pinched between them.
TEST(GlyphAmountTest, UnsureEightsAreReadByTheirBowls) {
    // clang-format off
    const ArtLine cases[] = {
        {{"  ####      #        ##       ####    ###",
          " ##  #     #        ###      ##  ##     #",
          " #   ##   ##        ###      #    #     #",
          " ##  ##   ####     # ##     ##    #     #",
          "  ####   ##  ##   ## ##           #     #",
          " ##  ## ##    #   #  ##          #      #",
          " #    # ##    ## #   ##         ##      #",
          "##    # ##    ####   ##        ##       #",
          " #    # ##    # ########      ##        #",
          " ##  ##  ##  ##      ##  ##  #          #",
          "  ####    ####       ##  ## #######     #"}, "864.21"},
        {{"     #       ######   ####",
          "    ##            #  ##  ##",
          "   ###           #   #    #",
          "   # #           #   #    #",
          "  #  #          ##    #  #",
          " ##  #          #      ##",
          " #   #          #     #  #",
          "#    #         ##    #    #",
          "########       #     #    #",
          "     #   #    ##     ##  ##",
          "     #   #    #       ####"}, "4.78"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(ReadArt(c.art, 8), c.amount);
}

// A word before the number: letters run together ("AL" whose serifs
// touch) end the label; glyphs as like digits as letters ("11" of
// DejaVu Sans, 12 px) with no other letter beside them are another number.
TEST(GlyphAmountTest, WordsBeforeTheNumber) {
    // clang-format off
    const ArtLine cases[] = {
        {{"#######   #####  #######    #    ###          ####   #####      #####    ####",
          "#  #  #  #     # #  #  #   ###    #          #    #  #          #        #  #",
          "   #    #       #   #      # #    #               #  #          #       #    #",
          "   #    #       #   #      # #    #               #  #####      #####   #    #",
          "   #    #       #   #     #   #   #              #   #   ##     #   ##  #    #",
          "   #    #       #   #     #   #   #             #         #          #  #    #",
          "   #    #       #   #    #######  #            #          #          #  #    #",
          "   #     #     #    #    #     #  #    #      #   #  #   ## ##  #   ##   #  #",
          "  ###     #####    ###  ###   ##########     ######   ####  ##   ####    ####"}, "25.50"},
        {{"#######   ###   #######   ##    #         ###     ###         ####   #####      #####    ####",
          "   #     #   #     #      ##    #           #       #        #   ##  #          #        #  #",
          "   #    #     #    #     #  #   #           #       #             #  #          #       #    #",
          "   #    #     #    #     #  #   #           #       #             #  #####      #####   #    #",
          "   #    #     #    #     #  #   #           #       #            #       ##         ##  #    #",
          "   #    #     #    #    #    #  #           #       #           #         #          #  #    #",
          "   #    #     #    #    ######  #           #       #          #          #          #  #    #",
          "   #     #   #     #    #    #  #           #       #         #      #   ##  #  #   ##   #  #",
          "   #      ###      #   #      # #####     #####   #####      ######   ####   #   ####    ####"}, "0.00"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(ReadArt(c.art, 6), c.amount);
}

// Text drawn without smoothing, as small bitmap faces show it (here with
// their pixels doubled): a point touching a digit only at a corner is a
// point of its own, but a comma's tail and a letter's foot stay theirs;
// digits of a narrow face that share a stem are cut apart, but neither a
// yuan sign read surely nor glyphs too small to tell by halves.
TEST(GlyphAmountTest, HardEdgedGlyphsThatTouch) {
    // clang-format off
    const ArtLine doubled[] = {
        {{"  #    #     ##   ##",
          " ##   ##    #  # #  #",
          " ##   ##    #  # #  #",
          "# #  # #    #  # #  #",
          "#### ####    ### #  #",
          "  #    #    #  # #  #",
          "  #    #   # ##   ##"}, "44.90"},
        {{" ###  ###     ###  ###",
          " #  # #  #    #  # #  #",
          " #  ##   #   #   ##   #",
          " #  #    #   #   ##   #",
          " ###   ##     #  ##   #",
          " #  #    #    #####   #",
          "#   ##   #       ##   #",
          " #  # #  #    # #  #  #",
          " ###  ###  #  ###  ###"}, "83.90"},
        {{"       ###      ###   ###   ###        #   ###",
          "##  #   ##      #  #  #  #  #  #      ##  #  ##",
          " # ##   ##      #  #  #  # ##  #      ##      #",
          " ###    ##      ###   ###  ##  #     # #     ##",
          "#####   ##      # ##  # ## ##  #    ## #     #",
          "  #     ##     #   # #   # ##  #    #####   #",
          "#####   ##   # ##  # ##  #  #  #  #    #   ##",
          "  #    ####  #  ###   ###   ###   #    #  #####",
          "             #",
          "            #"}, "1880.42"},
    };
    const ArtLine sharp[] = {
        {{"#######  ###  #######   #     #             ###    ###    ###           ###   #####",
          "   #    #   #    #     # #    #            #   #  #   #  #   #         #   #      #",
          "   #    #   #    #     # #    #                #  #   #      #         #         #",
          "   #    #   #    #     # #    #               #   # # #     #          ####     #",
          "   #    #   #    #    #   #   #              #    #   #    #           #   #    #",
          "   #    #   #    #    #####   #             #     #   #   #            #   #   #",
          "   #    #   #    #    #   #   #            #      #   #  #        #    #   #   #",
          "   #     ###     #   #     #  ####         #####   ###   #####    #     ###    #"}, "202.67"},
        // Bold 7 px digits run together, whose halves come near other
        // digits ("50" as "543"; "B" as "13").
        {{"#####  ####       ####  #####",
          "##    ##  ##     ##  ## ##",
          "##### ##  ##     ##  ## #####",
          "    ####  ##     ##  ##     ##",
          "    ####  ##     ##  ##     ##",
          "    ####  ## ##  ##  ##     ##",
          "#####  ####  ##   ####  #####"}, "0.00"},
        {{"#######    #####   ####       ####  #####",
          " ##   ##   #   ## ##  ##     ##  ## #   ##",
          " ##   ##       ## ##  ##     ##  ##     ##",
          " #####       ##   ##  ##     ##  ##   ##",
          " ##   ##       ## ##  ##     ##  ##     ##",
          " ##   ##   #   ## ##  ## ##  ##  ## #   ##",
          "#######    #####   ####  ##   ####  #####"}, "0.00"},
        // A colon's dot meets the label before it and, at a corner only,
        // the first digit: "应收金额:716.32" cut is not read 16.32.
        {{"  # #       #      #",
          "# # #      ###    ########",
          "# # #### ###  ##  ## #####  ####   #    ##    ##   ##",
          "# ### #  ###### # ### ## #  #  #  ##   #        # #  #",
          "# ### #     #     ### ## ###  #    #  ####     #     #",
          "# # ###  #######  #  ### #    #    #  ## #      #   #",
          "###  #    # # ##  ### ####   #     #  ## #   #  #  #",
          "  # # #   ### #   ### ### ## #     #   ### #####  ####",
          "  ##   # ######## # # #  #"}, "0.00"},
    };
    // A yuan sign read surely is never cut into a sign and a 1 ("1143.93");
    // whether it is read surely depends on the templates the system's fonts
    // draw.
    const std::string sign = ReadArt({
        "     ##       ##    ##       ###   ###  ###       ##                 #",
        "    ####       ##   ##        ##   ##   ###      ###   #####       #####   #####",
        "  ###  ###      #   ##        ### ###   ###      ###   #####      #######  #####",
        "####     ###  ###########     ### ###    ##     ####      ##      ###  ##     ##",
        " #########    ###########     #######    ##    #####    ####      ### ###   ####",
        "               ##   ##          ###      ##    ## ##    #####      ######   #####",
        "  ########     ##   ##        #######    ##   ### ### ##  ###      #####  ##  ###",
        "  #      #     ##   ##        #######    ##   ####### ### ###       ###   ### ###",
        "  #      #     ###  ##          ###      ##   #######  #####   ##   ###    #####",
        "  ########     ##   ##          ###      ##       ##    ###    ##  ###      ###",
        "  #      #          ##"}, 6);
    // clang-format on
    for (const auto& c : doubled) EXPECT_EQ(ReadArt(c.art, 8, 2), c.amount) << c.amount;
    for (const auto& c : sharp) EXPECT_EQ(ReadArt(c.art, 6), c.amount) << c.amount;
    EXPECT_TRUE(sign == "143.93" || sign == "0.00") << sign;
}

// Smoothing may leave a speck of a serif 1's flag apart from its stem; high
// on the line, it is part of the 1, not a glyph of its own.
TEST(GlyphAmountTest, SpecksHighBesideAGlyphArePartOfIt) {
    // clang-format off
    const std::vector<const char*> art = {
        "                                #                                         ##",
        "##########                     ##              #    #####        ####    #  ##",
        "#   ##   #         #            #           # ##    #   ##      #   ##  #    #",
        "#   ##            ##            #             ##        ##          ##  #    #",
        "    ##     ###    ##    ###     #   ##        ##        ##          #   #    #",
        "    ##   ##   #   #### #  ##    #   ##        ##        #         ###  ##    #",
        "    ##   #    ##  ##       #    #             ##       ##           ## ##    #",
        "    ##   #     #  ##     ####   #             ##       #             # ##    #",
        "    ##  ##     #  ##   ##  ##   #             ##      #              #  #    #",
        "    ##   #     #  ##   #   ##   #             ##     #         #     #  #    #",
        "    ##   ##   #    #  ##  ###   #   ##        ##    ######  ##  #   #   ##  #",
        "    ###   ####     ### ### ## ####  ##       ##### ######## ##  ####     ###"};
    // clang-format on
    EXPECT_EQ(ReadArt(art, 6), "12.30");
}

// A number in another size before the label is a second number: its
// decimals run together in small bold text ("8517.18 找零:5059.52"), its
// point a third as tall as its digits ("9.61 实收:30989.67"), its digits as
// wide as tall ("66.49 找零:671.92"), or its point run into a digit, two
// clear digits of one size left ("6111.38 找零:1265.97").
TEST(GlyphAmountTest, NumberInAnotherSizeBeforeTheLabel) {
    // clang-format off
    const std::vector<const char*> smallFirst = {
        "                                                      ###    #####      ###############",
        "                                                      ###    ######     ###############",
        "                                                    ######   #######   #################",
        "                                                    #######  ### ###   #################        ########    ####    ########   #####         ########    #####",
        "                                                    #################  #################        ########   ######   ########  #######        ########  ########",
        "                                                      ### ##########   #################   ##   ###       ###  ###  ###       ###  ###       ###       ###  ###",
        "                                                      ### ######  ##     #############     ##   ###       ###  ###  ###      ###   ###       ###       ###  ###",
        " ####   #####   ###  ######      ###   ####           #####   ## ###     ############      ##   #######   ##    ##  #######   ##   ###       #######        ###",
        " ## ##  ##     ####      ##     ####   ## ##         ######   #####        ########             ########  ##    ##  ########  ###  ####      ########      ###",
        "##  ##  #      # ##      ##     # ##  ##  ##        ######    #####      #############          ###  ###  ##    ##  ###  ###  ########       ###  ###     ####",
        " ## ##  ####     ##     ##        ##   ## ##        #####     ####     #################              ### ##    ##        ###  #######             ###   ###",
        " ####  ### ##    ##     ##        ##   ####           ###     ###      ################               ### ###  ###        ###      ###             ###  ###",
        " ## ##     ##    ##    ##         ##   ## ##          ###   ###### ##     ##########       ##   ###  ###  ###  ###  ###  ###  ###  ###  ###  ###  ###  ###",
        "##  ##     ##    ##    ##         ##  ##  ##          ###  ##########       #######        ##   ########   ######   ########  #######   ###  ######## #########",
        "### ## ##  ##    ##    ##    ##   ##  ### ##        ##### ####  #####       ######         ##    ######     ####     ######    #####    ###   ######  #########",
        " ####   ####   ######  ##    ## ###### ####         ##### ##     ###          #####",
        "                                                     ###          #              #"};
    const std::vector<const char*> largeFirst = {
        "  ######               #######    ######",
        " ########             ########    ######",
        "####  ####           ####    #    ## ###",
        "###    ###           ###             ###",
        "###    ###          ########         ###                   ##       #  #  #",
        "####  ####          #########        ###               ##########   #  # ##           #####    ####    ####    #####   ####          ####  ######",
        "##########          ##########       ###               # #   #  #   #  # ######       ######  ######  ######  ######  ######        #####  ######",
        " #########          ####   ###       ###               # ##  #  #   #  # #  ##   ##       ##  ##  ### ##  ##  ##  ##  ##  ##       ##          ##",
        "   ### ###          ####   ####      ###                #### #      #  ###  ##   ###     ###  ##  ### ##  ### ######  ##  ###      #####      ###",
        "       ###    ###   ####   ####      ###                ### ##      #  #### #    ##    ####   ##  ### #######  #####  #######      ######     ##",
        " #   ####     ###    ###   ###    #########              ## ##      #  #  ###            ###  ##  ###  ###### ##  ##   ######      ##  ###   ###",
        " ########     ###    #########    #########            ##########   ####  ###             ##  ##  ###     ##  ##  ###     ##       ##  ###   ##",
        " #######      ###     #######     #########               ######    ####  ###    ###  ######  ######  ######  ### ### ######  ##   ### ##   ###",
        "                                                       #####  ###      # ## ##   ###  ######   #####  #####   ######  #####   ##    #####   ##",
        "                                                       ###      #      ###   ##"};
    const std::vector<const char*> wideDigits = {
        "                                            #      #",
        "                                           ##     ## ##     ##############",
        "                                           ##     ## ###          ##",
        "                                         ######   ##  ##   ################                ####    #########      ##                  #####      #####",
        "                                         ######   ##  ###  ## ### ## ### ##              ###  ##         ##     ####                 ##  ###    ##   ##",
        "                                           ##  ##########  ################     ###      ##   ##         ##   ### ##                ##    ##   ##    ##",
        "                                           ##  #####         #### #######       ###      #              ##        ##                ##     #          #",
        "                                           ##      #   #      ### ## ###        ###     ## ####         #         ##                ##     ##        ##",
        " ###    ###             ##   ###           ####    ## ##         ####                   ###   ##       ##         ##                ##    ###       ###",
        "##  #  ##  #           ###  ##  #        #####     ####        ########                 ##     ##      ##         ##                 ##   ###      ###",
        "#      #              ####  #   #        ####      ####     ####  ## #####              ##     ##     ##          ##                  #### ##     ###",
        "#####  #####          # ##  ##  #          ##      ###     ############ ###             ##     ##     ##          ##                       #     ###",
        "##  #  ##  #         #  ##   ####          ##     ####        #########         ###      ##    #      ##          ##        ###      #    ##    ##",
        "#   ## #   ##       #######     #          ##    #####  #           ##          ###      ##   ##      #           ##        ###      ##  ##     ##",
        "##  #  ##  #    #       ##  ## ##          ##  ###   ####       #####           ###       #####      ##       #########     ###       ####     #########",
        " ####   ####    #       ##   ###         ####  ##     ###         ####",
        "                                          ##           #            ##"};
    const std::vector<const char*> pointRunIn = {
        "                                                         ##      ##           ################",
        "                                                         ##     ### ###       ################",
        "                                                         ##     ### ####             ##",
        "                                                         ##     ###  ###     ##################",
        "                                                        ####    ###   ##    ####################",
        "                                                      ########   ##   ####  ###      ##      ###             ##      ######       #####   ########           #####    ##########",
        "                                                      ####################  ######## ## ########           ####     ##   ###    ####  ##  ########         #### ###   #########",
        "                                                         ##   ############  ###      ##      ###          #####     ##   ####   ###   ##  ##               ###   ###  ##     ##",
        "                                                         ##   ######                 ##                     ###     ##    ###  ####   ##  ##               ###   ###  #     ##",
        "                                                         ##      ###  ##       ######## #####      ###      ###          ####  ###        ##               ###   ###        ##",
        "                                                         #####   ###  ###          ######          ###      ###          ####  ###        ##               ###   ###       ###",
        "                                                       #######   ### ###         #########         ###      ###          ###   ########   #######          ####  ###       ##",
        "    ####   ##    ##      ##       ####   ####         #######    #######       #####    #####      ###      ###         ###    ###  ####   #   ####         ########      ###",
        "   ##  #  ###   ###     ###       # ###  ## ##        #####       #####     ####################            ###         ##     ###   ###        ###              ###      ##",
        "   ##      ##    ##      ##          ##  ## ##           ##       ####      ####  ########  ####            ###        ##      ###   ###        ###              ###     ###",
        "# #####    ##    ##      ##         ##   ## ##           ##       ####  #                          ###      ###       ##       ###   ###  #     ###   ##   #    ####     ##",
        "# ### ##   ##    ##      ##        ###   ####            ##      ####   ##    ###############      ###      ###      ##         ##   ###  #     ###  ####  ##   ###     ###",
        "  ### ##   ##    ##      ##          ##  ## ##           ##    #######  ##    ###############      ###      ###     #########   ### ####  ##   ###   ####  ##  ####     ###",
        "   ## ##   ##    ##      ##          ## ##  ##           ##  #############         ###    ###      ###    ########  #########    ######   #######    ###   ######      ###",
        "#  ## ##   ##    ##      ##    ###   ## ### ##        #####   ###   ######         ###  #####",
        "#   ###   ##### #####   #####  #######   ####          ####          ####          ###   ###",
        "                                                                                   ###"};
    // clang-format on
    EXPECT_EQ(ReadArt(smallFirst, 6), "0.00");
    EXPECT_EQ(ReadArt(largeFirst, 6), "0.00");
    EXPECT_EQ(ReadArt(wideDigits, 6), "0.00");
    EXPECT_EQ(ReadArt(pointRunIn, 6), "0.00");
}

// Pieces of ink that lie over one another make one glyph; glyphs whose
// columns overlap keep their own ink.
TEST(GlyphAmountTest, GlyphsAreTheirOwnInk) {
    QImage line(40, 20, QImage::Format_Grayscale8);
    line.fill(255);
    QPainter painter(&line);
    painter.fillRect(2, 4, 3, 3, Qt::black);  // a colon's dots
    painter.fillRect(2, 12, 3, 3, Qt::black);
    painter.fillRect(10, 2, 8, 2, Qt::black);  // a 7's bar and a stroke
    painter.fillRect(16, 2, 2, 16, Qt::black);
    painter.fillRect(19, 10, 8, 8, Qt::black);  // a block under the bar's end
    painter.fillRect(17, 19, 1, 1, Qt::white);
    painter.end();
    const std::vector<Glyph> glyphs = SplitIntoGlyphs(line);
    ASSERT_EQ(glyphs.size(), 3U);
    EXPECT_EQ(glyphs[0].pieces, 2);
    EXPECT_EQ(glyphs[0].box, QRect(2, 4, 3, 11));
    EXPECT_EQ(glyphs[1].box, QRect(10, 2, 8, 16));
    EXPECT_EQ(glyphs[2].box, QRect(19, 10, 8, 8));
    const auto [left, right] = CutGlyph(glyphs[1], 14);
    EXPECT_EQ(left.box, QRect(10, 2, 4, 2));
    EXPECT_EQ(right.box, QRect(14, 2, 4, 16));
}

}  // namespace
}  // namespace tillora
