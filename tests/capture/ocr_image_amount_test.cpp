// The timer's recognition with the real engine, on rendered screen regions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <vector>

#include "capture/ocr_image_amount.h"
#include "capture/ocr_image_prep.h"
#include "capture/ocr_tesseract_page.h"
#include "tests/capture/ocr_corpus.h"
#include "tests/capture/ocr_regions.h"
#include "tests/capture/pixel_art.h"
#include "tests/util/temp_app_dir.h"
#include "util/app_path.h"

namespace tillora {
namespace {

class OcrImageAmountTest : public testing::Test {
public:
    // The picture saved as the tick saves its capture, then read.
    OcrAmount Read(const QImage& image) {
        const std::string path = dir_.File("TmpOcrFile.bmp");
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return OcrImageAmount(path, page_);
    }

    TempAppDir dir_;
    TesseractPage page_;
};

// `text` black on white in `font`, smoothed unless the font says not,
// `margin` white columns on either side.
QImage DrawnLine(const QFont& font, const char* text, int margin) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 2 * margin, metrics.height() + 8,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, !(font.styleStrategy() & QFont::NoAntialias));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(margin, 4 + metrics.ascent(), text);
    painter.end();
    return image;
}

// Whether column x of a drawn line holds ink.
bool InkedColumn(const QImage& line, int x) {
    for (int y = 0; y < line.height(); ++y) {
        if (qGray(line.pixel(x, y)) < 200) return true;
    }
    return false;
}

// Every region of a corpus is read as shown or not at all: a wrong amount
// would be a wrong charge. At least `minimumPercent` are read exactly.
void ExpectExactOrNothing(OcrImageAmountTest& test, const char* name,
                          const std::vector<test::OcrSample>& samples, int minimumPercent);

// The check corpus, the varied corpus's held-out twin and the attack set
// were not used to tune the reading, so they tell whether the rules merely
// fit the others.
TEST_F(OcrImageAmountTest, CorpusIsReadExactlyOrNotAtAll) {
    ExpectExactOrNothing(*this, "corpus", test::OcrCorpus(), 97);
    ExpectExactOrNothing(*this, "check corpus", test::OcrCheckCorpus(), 98);
}

// Labels whole or cut, "¥", separators, frame lines, sizes 12–48 px, smooth,
// coloured-edge, unsmoothed and pixel-doubled text.
TEST_F(OcrImageAmountTest, VariedRegionsAreReadExactlyOrNotAtAll) {
    ExpectExactOrNothing(*this, "varied corpus", test::OcrVariedCorpus(), 96);
}

// Fonts of 8–12 px without smoothing, pixels doubled: the engine's
// confident mistakes are most common here.
TEST_F(OcrImageAmountTest, SmallBitmapRegionsAreReadExactlyOrNotAtAll) {
    ExpectExactOrNothing(*this, "bitmap corpus", test::OcrBitmapCorpus(), 55);
}

TEST_F(OcrImageAmountTest, HeldOutRegionsAreReadExactlyOrNotAtAll) {
    ExpectExactOrNothing(*this, "held-out corpus", test::OcrHeldOutCorpus(), 92);
}

// A digit cut by the left or right edge, a second number on the line, a
// second line, also in small bitmap text, a point not drawn or a space
// between digits: never an amount. Small text whose digits the engine
// drops: its own amount or none.
TEST_F(OcrImageAmountTest, AttackRegionsGiveNoWrongAmount) {
    for (const test::OcrSample& sample : test::OcrAttackSet()) {
        const OcrAmount read = Read(sample.image);
        EXPECT_EQ(read.status, "OK");
        EXPECT_TRUE(read.amount == "0.00" || read.amount == sample.expected.toStdString())
            << sample.name.toStdString() << " read " << read.amount;
    }
}

void ExpectExactOrNothing(OcrImageAmountTest& test, const char* name,
                          const std::vector<test::OcrSample>& samples, int minimumPercent) {
    int exact = 0;
    for (const test::OcrSample& sample : samples) {
        const OcrAmount read = test.Read(sample.image);
        ASSERT_EQ(read.status, "OK") << sample.name.toStdString();
        if (QString::fromStdString(read.amount) == sample.expected) {
            ++exact;
        } else {
            EXPECT_EQ(read.amount, "0.00") << "wrong read of " << sample.name.toStdString();
        }
    }
    EXPECT_GE(exact * 100, static_cast<int>(samples.size()) * minimumPercent)
        << name << ": " << exact << " of " << samples.size();
}

// Regions as tills show them beside or around the amount: a rule under it
// must not turn a 7 into a 1, and a quantity beside it must not join it.
TEST_F(OcrImageAmountTest, LinesAndNumbersBesideTheAmountGiveNoWrongAmount) {
    const struct {
        const char* face;
        int size;
        bool underline;
        const char* shown;
        const char* amount;
    } cases[] = {
        {"Noto Sans CJK SC", 42, true, "7.50", "7.50"},
        {"DejaVu Sans", 46, true, "4,071.66", "4071.66"},
        {"Nimbus Sans", 21, false, "3   99.00", "0.00"},
        {"Nimbus Sans", 15, false, "3   803.47", "0.00"},
    };
    for (const auto& c : cases) {
        QFont font(c.face);
        font.setPixelSize(c.size);
        font.setUnderline(c.underline);
        EXPECT_EQ(Read(DrawnLine(font, c.shown, 8)).amount, c.amount)
            << c.size << "px " << c.face << " " << c.shown;
    }
}

// Regions that fooled the reading into confident wrong amounts: a second
// number before a Chinese label with a colon, and small bitmap text with
// its pixels doubled (a label glued to "¥", a fullwidth colon, a label cut
// at the left edge, leading digits drawn a little taller than the rest).
TEST_F(OcrImageAmountTest, RegionsThatFooledTheEngineGiveNoWrongAmount) {
    const struct {
        const char* face;
        int pixels;
        bool bold;
        bool doubled;
        int cutLeft;
        const char* shown;
        const char* amount;  // read exactly, or nothing
    } cases[] = {
        {"P052", 14, true, false, 0, "合计 6960.84 找零:957.99", "0.00"},
        {"Liberation Mono", 12, true, true, 0, "合计¥586.85", "586.85"},
        {"Nimbus Sans Narrow", 11, false, true, 0, "应收金额:468.36", "468.36"},
        {"Nimbus Mono PS", 8, false, true, 0, "合计：359.65", "359.65"},
        {"DejaVu Sans Mono", 8, true, true, 9, "应收金额:¥98141.11", "98141.11"},
        {"C059", 9, false, true, 5, "合计 139.22", "139.22"},
        {"Liberation Sans Narrow", 10, false, true, 0, "应收:3,867.13", "3867.13"},
    };
    for (const auto& c : cases) {
        QFont font(c.face);
        font.setPixelSize(c.pixels);
        font.setBold(c.bold);
        if (c.doubled) font.setStyleStrategy(QFont::NoAntialias);
        const QFontMetrics metrics(font);
        const QString text = QString::fromUtf8(c.shown);
        QImage image(metrics.horizontalAdvance(text) + 8 - c.cutLeft, metrics.height() + 4,
                     QImage::Format_RGB32);
        image.fill(QColor(0, 0, 128));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, !c.doubled);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(4 - c.cutLeft, 2 + metrics.ascent(), text);
        painter.end();
        if (c.doubled) image = image.scaled(image.size() * 2);
        const std::string read = Read(image).amount;
        EXPECT_TRUE(read == c.amount || read == "0.00") << c.shown << " read " << read;
    }
}

// Small hard-edged digits only loosely like any drawn template, where a
// reading of the region gives another digit for one of them ("7.77" read
// "7.37", "1.05" read "1.08"): the glyphs drawn apart, read alike by every
// reading, settle it.
TEST_F(OcrImageAmountTest, DisputedDigitIsSettledByTheGlyphsDrawnApart) {
    const struct {
        const char* face;
        int pixels;
        bool bold;
        const char* shown;
        const char* amount;
    } cases[] = {
        {"Liberation Serif", 14, true, "7.77", "7.77"},
        {"Liberation Sans Narrow", 12, false, "4.26", "4.26"},
        {"Nimbus Sans Narrow", 15, false, "12.34", "12.34"},
        {"URW Bookman", 14, false, "1.05", "1.05"},
    };
    for (const auto& c : cases) {
        QFont font(c.face);
        font.setPixelSize(c.pixels);
        font.setBold(c.bold);
        font.setStyleStrategy(QFont::NoAntialias);
        EXPECT_EQ(Read(DrawnLine(font, c.shown, 6)).amount, c.amount) << c.face << " " << c.shown;
    }
}

// A label cut by the left edge down to its colon leaves two small dots
// there, no piece of a digit: they are let go, and so is a piece of any
// character before a colon (a cut "Total:"). The right part of a cut digit
// is not, nor is a cut number before a label and its colon.
TEST_F(OcrImageAmountTest, ColonCutByTheLeftEdgeIsLetGo) {
    const struct {
        const char* shown;
        int cutRun;  // the region starts in this run of inked columns from the right
        int keep;    // this many of its columns kept
        const char* amount;
    } cases[] = {
        {"合计: 7.08", 5, 1, "7.08"},
        {"合计：7.08", 6, 1, "7.08"},
        {"合计：7.08", 6, 3, "7.08"},
        {"Total: 7.08", 6, 2, "7.08"},
        {"Total: 7.08", 7, 3, "7.08"},
        {"Total: 7.08", 9, 2, "7.08"},
        {"8.50", 4, 6, "0.00"},
        {"12.50 Qty: 3.00", 13, 2, "0.00"},
        {"12.50 合计: 7.08", 12, 3, "0.00"},
    };
    for (const auto& c : cases) {
        QFont font("DejaVu Sans");
        font.setPixelSize(32);
        const QFontMetrics metrics(font);
        const QString text = QString::fromUtf8(c.shown);
        QImage line(metrics.horizontalAdvance(text) + 20, metrics.height() + 8,
                    QImage::Format_RGB32);
        line.fill(Qt::black);
        QPainter painter(&line);
        painter.setFont(font);
        painter.setPen(QColor(0, 255, 0));
        painter.drawText(10, 4 + metrics.ascent(), text);
        painter.end();
        // The runs of inked columns, right to left.
        std::vector<std::pair<int, int>> runs;
        for (int x = line.width() - 1; x >= 0; --x) {
            bool ink = false;
            for (int y = 0; y < line.height(); ++y) ink = ink || qGreen(line.pixel(x, y)) > 100;
            if (ink && (runs.empty() || runs.back().first != x + 1)) runs.push_back({x, x});
            if (ink) runs.back().first = x;
        }
        ASSERT_GE(runs.size(), static_cast<std::size_t>(c.cutRun)) << c.shown;
        const auto [left, right] = runs[static_cast<std::size_t>(c.cutRun - 1)];
        ASSERT_LT(c.keep, right - left + 1) << c.shown;
        const int start = right + 1 - c.keep;
        EXPECT_EQ(Read(line.copy(start, 0, line.width() - start, line.height())).amount, c.amount)
            << c.shown << " keeping " << c.keep;
    }
}

// The engine reads small hard-edged 8s as 6s, every time; the glyphs' two
// holes, one above the other, prove them 8s.
TEST_F(OcrImageAmountTest, EightsReadAsSixesAreProvenByTheirHoles) {
    // clang-format off
    const std::vector<const char*> monospaceBold = {
        "  ###            #####   #####",
        " ##  #          ##   ## ##   ##",
        "##              ##   ## ##   ##",
        "######            ###     ###",
        "##   ##         ##   ## ##   ##",
        "##   ##         ##   ## ##   ##",
        "##   ##         ##   ## ##   ##",
        " #   ##   ##    ##   ## ##   ##",
        "  ####    ##     #####   #####",
    };
    const std::vector<const char*> bitmap = {
        " ####    ####     ####          ######   ####",
        "##  ##  ##  #    ##                  #   #  #",
        "#    #  #    #   #                  #   ##  ##",
        "##  ##  #    #  ##                  #   #    #",
        " ###    ##  ##  # ###              #    #    #",
        " #  #    ### #  ##  ##             #    #    #",
        "#    #      ##  #    #            ##    #    #",
        "#    #      #   #    #            #     ##  ##",
        "##  ##     ##    #  ##    ##      #      #  #",
        " ####   ####     ####     ##     #       ####",
    };
    // clang-format on
    for (int scale : {1, 2}) {
        EXPECT_EQ(Read(test::PixelArt(monospaceBold, scale, 8)).amount, "6.88") << scale;
        EXPECT_EQ(Read(test::PixelArt(bitmap, scale, 8)).amount, "896.70") << scale;
    }
}

// The engine sees a space where the glyph reader, going by the digits'
// pitch, saw none ("10 25.50" of 12 px, bold and sharp): two numbers.
TEST_F(OcrImageAmountTest, DigitsTheEngineSetsApartAreTwoNumbers) {
    // clang-format off
    const QImage line = test::PixelArt({
        " ###      ###       #####    #####       #####      ###",
        "####     #   #      #   ##   #####       #####     #   #",
        "  ##    ##   ##     #   ##   #           #        ##   ##",
        "  ##    ##   ##         ##   #####       #####    ##   ##",
        "  ##    ##   ##        ###   #   ##      #   ##   ##   ##",
        "  ##    ##   ##       ##         ##          ##   ##   ##",
        "  ##    ##   ##      ##  #   #   ##      #   ##   ##   ##",
        "  ##     #   #      ######   #   ##  ##  #   ##    #   #",
        "######    ###       ######   #####   ##  #####      ###",
    }, 1, 7);
    // clang-format on
    EXPECT_EQ(Read(line).amount, "0.00");
}

// A bar as like an I or l as a 1, a space before the amount, is no digit
// of it ("I 25.50" of 14 px): a digit 1 stands in a digit's cell.
TEST_F(OcrImageAmountTest, ALetterLikeAOneBeforeTheAmountIsNoDigit) {
    // clang-format off
    const std::vector<const char*> serifI = {
        "###       #####   ######        ######     ###",
        " #       ##   ##  #             #         #   #",
        " #       #     #  #             #        #     #",
        " #             #  #####         #####    #     #",
        " #             #  ##   #        ##   #   #     #",
        " #            #         #             #  #     #",
        " #           #          #             #  #     #",
        " #          #     #     #       #     #  #     #",
        " #        ##   #  ##   #   ##   ##   #    #   #",
        "###      #######   ####    ##    ####      ###",
    };
    const std::vector<const char*> sansI = {
        "#        ####    ######       ######     ###",
        "#       #   ##   #            #         #   #",
        "#            #   #            #        #     #",
        "#            #   #####        #####    #     #",
        "#           ##   #    #       #    #   #     #",
        "#           #          #            #  #     #",
        "#          #           #            #  #     #",
        "#         #            #            #  #     #",
        "#        #       #    #    #  #    #    #   #",
        "#       ######    ####     #   ####      ###",
    };
    // clang-format on
    EXPECT_EQ(Read(test::PixelArt(serifI, 1, 7)).amount, "0.00");
    EXPECT_EQ(Read(test::PixelArt(sansI, 1, 7)).amount, "0.00");
}

// A bold serif face draws its yuan sign wider than a digit ("¥10.67" in
// URW Bookman): read surely, it still ends what stands before the amount.
TEST_F(OcrImageAmountTest, WideYuanSignOfABoldSerifFaceIsNoDigit) {
    // clang-format off
    const QImage line = test::PixelArt({
        "##########  ########        ###             #####                       ######       ###############",
        "##########  ########   ########           #########                   ##########     ################",
        " ########     #####    ########         ############                 ###### #####    ################",
        "   ######     ###         #####         #####   #####               #####    #####  #####       ####",
        "    #####    ####         #####        #####     #####             #####      ####  ###         ###",
        "    ######  ####          #####        #####     #####             ####             ##         ###",
        "  ########  #######       #####       #####      ######           #####   ###                 ####",
        "  #################       #####       #####      ######           ##############             ####",
        "      ########            #####       #####       #####           ###############           ####",
        "       ######             #####       #####       #####           #######   ######          ####",
        "       ######             #####       #####       #####           ######     #####         ####",
        "  #################       #####       #####      ######           #####      ######       #####",
        "  #################       #####       #####      #####            #####       #####       #####",
        "        ####              #####       ######     #####            #####       #####      #####",
        "        ####              #####        #####     #####    ###      ####      #####       #####",
        "        #####             #####        ######   #####    #####     #####     #####      ######",
        "       ######            ########       ############     #####      #############       #####",
        "     ##########        ############      ##########      #####       ###########        #####",
        "     ##########        ############        ######         ###          #######          #####",
    }, 1, 8);
    // clang-format on
    EXPECT_EQ(Read(line).amount, "10.67");
}

// Ink cut by the left edge before a yuan sign is no digit of the amount: a
// cut colon, a cut letter of "Total:". A minus cut to a bar there is a
// sign of the amount: -12.50 is no amount to charge.
TEST_F(OcrImageAmountTest, InkCutBeforeAYuanSignIsLetGo) {
    // clang-format off
    const QImage cutColon = test::PixelArt({  // "应收: ¥5288.97", cut in its colon
        "              #    ## ######   ####    ####    ####            ####   ######",
        "              ##   #  ##      ##  ##  ##  ##  ##  ##          ##  ##       #",
        "##             ## #   ##      ##   #  ##   #  ##   #          #    #      #",
        "##              ###   #####       ##  ##  ##  ##  ##          #    #     ##",
        "              ####### ##  ##      #    ####    ####           ##  ###    #",
        "                ##         ##   ##    ##   #  ##   #           #####    ##",
        "              #######      ##  ##     #    ## #    ##              #    ##",
        "##              ##    ##  ##  ##      ##   #  ##   #    ##    ##  ##    #",
        "##              ##     ####   #######  ####    ####     ##     ####     #",
    }, 1, 5, true);
    const QImage cutLetter = test::PixelArt({  // "Total: ¥12.50", cut in its "o"
        "                          ####",
        "           ##               ##                    ##    ##    ###    #####           ######     ###",
        "           ##               ##                     ##  ##    # ##   #    ##          ##        ## ##",
        "  ####   #######    ###     ##                     ##  ##      ##        ##          ##       ##   ##",
        "  #  #     ##      #  ##    ##       ##            ######      ##        ##          #####    ##   ##",
        " ##  ##    ##         ##    ##       ##           ########     ##       ##           #   ##   ## # ##",
        " ##  ##    ##      #####    ##       ##              ##        ##      ###                ##  ## # ##",
        " ##  ##    ##     ##  ##    ##                    ########     ##     ###                 ##  ##   ##",
        " ##  ##    ##     ##  ##    ##       ##              ##        ##    ###       ##         ##  ##   ##",
        "  #  #     ##     ##  ##    ##       ##              ##        ##   ###        ##    #   ##    ## ##",
        "  ####      ####   #####     ####    ##              ##      ###### #######    ##     ####      ###",
    }, 1, 5, true);
    // clang-format on
    EXPECT_EQ(Read(cutColon).amount, "5288.97");
    EXPECT_EQ(Read(cutLetter).amount, "12.50");

    const struct {
        const char* face;
        int pixels;
        bool bold;
        const char* shown;
    } negatives[] = {
        {"DejaVu Sans", 24, false, "-¥12.50"},
        {"Liberation Sans", 16, true, "\u2212¥512.50"},
        {"Noto Sans CJK SC", 20, false, "-¥ 93.55"},
    };
    for (const auto& c : negatives) {
        QFont font(c.face);
        font.setPixelSize(c.pixels);
        font.setBold(c.bold);
        const QImage line = DrawnLine(font, c.shown, 10);
        // The minus is the first run of inked columns.
        int left = 0;
        const auto inked = [&](int x) {
            for (int y = 0; y < line.height(); ++y) {
                if (qGray(line.pixel(x, y)) < 200) return true;
            }
            return false;
        };
        while (left < line.width() && !inked(left)) ++left;
        int right = left;
        while (right + 1 < line.width() && inked(right + 1)) ++right;
        for (int keep = 1; keep <= std::min(3, right - left + 1); ++keep) {
            const int start = right + 1 - keep;
            EXPECT_EQ(Read(line.copy(start, 0, line.width() - start, line.height())).amount, "0.00")
                << c.shown << " keeping " << keep;
        }
    }
}

// A second number on the line, in the amount's size or another, gives no
// amount: the amount after it is not surely the one to charge. A label
// colon before a small second number does not make the numbers before it
// a label to drop, nor does a number drawn larger before the last one.
TEST_F(OcrImageAmountTest, SecondNumberInAnotherFontGivesNoAmount) {
    const struct {
        const char* face;
        const char* first;
        int firstPixels;
        const char* second;
        int secondPixels;
        bool bold = false;
    } cases[] = {
        {"DejaVu Sans", "合计 128.00", 30, "件:3", 18},
        {"DejaVu Sans", "应收:4.35", 18, "实收:657.23", 30},
        {"Liberation Sans", "669.52", 30, "77.22", 18},
        {"DejaVu Sans", "合计 98.99", 20, "找零:1697.20", 30},
        {"Liberation Sans", "50", 24, "实收:20.00", 24},
        // Three times as large or as small, four times as large, and too
        // small to read.
        {"DejaVu Sans", "TOTAL 4.01", 32, "646.23", 10},
        {"DejaVu Sans", "3.50", 11, "合计 128.00", 28},
        {"DejaVu Sans", "TOTAL 4.01", 40, "646.23", 9},
        {"Nimbus Mono PS", "627.87", 8, "应收金额:177.93", 11},
        // Its digits as wide as tall.
        {"Liberation Mono", "应收:8.45", 21, "找零:1407.98", 36, true},
    };
    for (const auto& c : cases) {
        QFont first(c.face);
        first.setPixelSize(c.firstPixels);
        first.setBold(c.bold);
        QFont second(c.face);
        second.setPixelSize(c.secondPixels);
        second.setBold(c.bold);
        const QString firstText = QString::fromUtf8(c.first);
        const QString secondText = QString::fromUtf8(c.second);
        const int gap = std::max(c.firstPixels, c.secondPixels) / 2;
        const int firstWidth = QFontMetrics(first).horizontalAdvance(firstText);
        QImage image(firstWidth + gap + QFontMetrics(second).horizontalAdvance(secondText) + 12,
                     std::max(c.firstPixels, c.secondPixels) * 3 / 2 + 8, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        const int baseline = image.height() - 8;
        painter.setFont(first);
        painter.drawText(6, baseline, firstText);
        painter.setFont(second);
        painter.drawText(6 + firstWidth + gap, baseline, secondText);
        painter.end();
        EXPECT_EQ(Read(image).amount, "0.00") << c.first << " " << c.second;
    }
}

// A first digit cut by the left edge whose ink starts a column inside the
// region (the edge fell where the digit's cell had none, or only a faint
// trace): the rest is no amount.
TEST_F(OcrImageAmountTest, DigitCutAColumnInsideTheEdgeGivesNoAmount) {
    for (const char* face : {"DejaVu Serif", "DejaVu Sans", "Liberation Sans"}) {
        QFont font(face);
        font.setPixelSize(48);
        const QFontMetrics metrics(font);
        const QString text = QStringLiteral("26.19");
        QImage line(metrics.horizontalAdvance(text) + 20, metrics.height() + 8,
                    QImage::Format_RGB32);
        line.fill(Qt::white);
        QPainter painter(&line);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(10, 4 + metrics.ascent(), text);
        painter.end();
        // The 2's last inked columns, with one white column before them.
        int right = 10 + metrics.horizontalAdvance(QStringLiteral("2"));
        while (!InkedColumn(line, right)) --right;
        QImage region = line.copy(right - 3, 0, line.width() - right + 3, line.height());
        for (int y = 0; y < region.height(); ++y) region.setPixel(0, y, qRgb(255, 255, 255));
        EXPECT_EQ(Read(region).amount, "0.00") << face;
    }
}

// A first digit cut by the left edge anywhere leaves no amount to read,
// whatever its remains look like: a 2's arc end and base, a 4's bar and
// foot, a 9's bowl and the point after it (two small pieces, like a cut
// colon), a piece as short as a final 7's bar, a comma close after it or
// run together with it (as deep as a label's tail).
TEST_F(OcrImageAmountTest, FirstDigitCutByTheLeftEdgeIsDoubtful) {
    const struct {
        const char* face;
        int pixels;
        bool bold;
        bool smooth;
        const char* shown;
    } cases[] = {
        {"Liberation Serif", 16, false, true, "83.97"},
        {"DejaVu Sans", 16, false, true, "26.77"},
        {"Nimbus Mono PS", 24, false, false, "23.97"},
        {"P052", 28, false, true, "47.17"},
        {"DejaVu Sans", 13, true, true, "8,412.00"},
        {"P052", 24, false, false, "8,412.00"},
        {"WenQuanYi Micro Hei", 12, true, true, "8,412.00"},
        {"Noto Sans CJK SC", 13, true, false, "8,412.00"},
        {"URW Gothic", 14, true, false, "8,412.00"},
        {"WenQuanYi Micro Hei", 16, true, false, "4,321.00"},
        {"URW Gothic", 14, false, false, "9.12"},
        {"URW Gothic", 14, true, false, "21.50"},
    };
    for (const auto& c : cases) {
        QFont font(c.face);
        font.setPixelSize(c.pixels);
        font.setBold(c.bold);
        if (!c.smooth) font.setStyleStrategy(QFont::NoAntialias);
        const QFontMetrics metrics(font);
        const QString text = QString::fromUtf8(c.shown);
        const auto draw = [&](const QString& shown) {
            QImage line(metrics.horizontalAdvance(text) + 16, metrics.height() + 8,
                        QImage::Format_RGB32);
            line.fill(Qt::white);
            QPainter painter(&line);
            painter.setRenderHint(QPainter::TextAntialiasing, c.smooth);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(8, 4 + metrics.ascent(), shown);
            return line;
        };
        const QImage line = draw(text);
        const QImage first = draw(text.left(1));
        std::vector<int> inked;  // the first digit's columns
        for (int x = 0; x < first.width(); ++x) {
            for (int y = 0; y < first.height(); ++y) {
                if (qGray(first.pixel(x, y)) < 200) {
                    inked.push_back(x);
                    break;
                }
            }
        }
        ASSERT_FALSE(inked.empty()) << c.face;
        for (std::size_t i = 1; i < inked.size(); ++i) {
            const int x = inked[i];
            const OcrText cut = CropOcrText(line.copy(x, 0, line.width() - x, line.height()));
            EXPECT_TRUE(cut.doubtful)
                << c.pixels << "px " << c.face << " " << c.shown << " cut at " << x;
        }
    }
}

// The left edge in the blank between a first digit and its thousands
// comma: the comma left first tells of a digit cut away ("1,986.96" read
// 986.96).
TEST_F(OcrImageAmountTest, CommaLeftOfACutAwayDigitGivesNoAmount) {
    for (const int pixels : {24, 32, 40}) {
        for (const bool smooth : {false, true}) {
            QFont font("Nimbus Sans");
            font.setPixelSize(pixels);
            if (!smooth) font.setStyleStrategy(QFont::NoAntialias);
            const QImage line = DrawnLine(font, "1,986.96", 8);
            int blank = 0;
            while (!InkedColumn(line, blank)) ++blank;
            while (InkedColumn(line, blank)) ++blank;
            const QImage region = line.copy(blank, 0, line.width() - blank, line.height());
            EXPECT_EQ(Read(region).amount, "0.00") << pixels << "px smooth " << smooth;
        }
    }
}

// The right edge in the blank before the last digit: the engine reads one
// decimal, a till shows two ("972.47" read 972.40).
TEST_F(OcrImageAmountTest, LastDigitCutAwayByTheRightEdgeGivesNoAmount) {
    for (const char* face : {"DejaVu Sans", "Liberation Mono", "Nimbus Mono PS"}) {
        for (const int pixels : {16, 24, 32}) {
            QFont font(face);
            font.setPixelSize(pixels);
            const QImage line = DrawnLine(font, "972.47", 8);
            // Just past the ink of "972.4".
            const QFontMetrics metrics(font);
            int blank = 8 + metrics.horizontalAdvance(QStringLiteral("972.4")) -
                        metrics.horizontalAdvance(QStringLiteral("4"));
            while (InkedColumn(line, blank)) ++blank;
            EXPECT_EQ(Read(line.copy(0, 0, blank + 1, line.height())).amount, "0.00")
                << pixels << "px " << face;
        }
    }
}

// A negative amount is none to charge, however faint, bold or close its
// minus, or in brackets.
TEST_F(OcrImageAmountTest, NegativeAmountGivesNoAmount) {
    const struct {
        const char* face;
        int pixels;
        QColor ink;
        QColor paper;
        const char* shown;
        bool bold = false;
        bool sharp = false;
    } cases[] = {
        {"Liberation Serif", 12, QColor(90, 90, 90), QColor(235, 235, 235), "\u22129563.01"},
        {"Liberation Sans", 12, QColor(90, 90, 90), QColor(235, 235, 235), "Total: -4302.01"},
        {"DejaVu Sans", 24, Qt::black, Qt::white, "-12.50"},
        {"DejaVu Sans", 24, Qt::black, Qt::white, "应收:-128.00"},
        // Bold: a thick bar, before a yuan sign, or run into the first
        // digit.
        {"DejaVu Sans", 32, Qt::black, Qt::white, "小计:-¥187.32", true},
        {"URW Gothic", 28, Qt::black, Qt::white, "合计:-¥147.81", true},
        {"Liberation Serif", 12, Qt::black, Qt::white, "-957.76", true, true},
        {"Liberation Sans Narrow", 12, Qt::black, Qt::white, "应收:-4.55", true, true},
        {"Liberation Sans Narrow", 18, Qt::black, Qt::white, "应收金额:-5746.47", false, true},
        // An accountant's bracket.
        {"Noto Sans Mono CJK SC", 24, Qt::black, Qt::white, "(7955.97", true, true},
    };
    for (const auto& c : cases) {
        QFont font(c.face);
        font.setPixelSize(c.pixels);
        font.setBold(c.bold);
        if (c.sharp) font.setStyleStrategy(QFont::NoAntialias);
        const QFontMetrics metrics(font);
        const QString text = QString::fromUtf8(c.shown);
        QImage image(metrics.horizontalAdvance(text) + 12, metrics.height() + 6,
                     QImage::Format_RGB32);
        image.fill(c.paper);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, !c.sharp);
        painter.setFont(font);
        painter.setPen(c.ink);
        painter.drawText(6, 3 + metrics.ascent(), text);
        painter.end();
        EXPECT_EQ(Read(image).amount, "0.00") << c.shown;
    }
}

// A region without digits reads 0.00 after both passes, and nothing is
// written beside the image (a user's folder, for tillora-cli ocr).
TEST_F(OcrImageAmountTest, EmptyRegionGivesZeroAndWritesNothingBesideTheImage) {
    QImage blank(160, 42, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const OcrAmount read = Read(blank);
    EXPECT_EQ(read.status, "OK");
    EXPECT_EQ(read.amount, "0.00");
    EXPECT_EQ(QDir(QString::fromStdString(dir_.File(""))).entryList(QDir::Files),
              QStringList({"TmpOcrFile.bmp"}));

    const OcrAmount amount = Read(test::RenderAmount("128.00", 160, 42));
    EXPECT_EQ(amount.status, "OK");
    EXPECT_EQ(amount.amount, "128.00");
}

// The program folder's own language data is used, also in a folder named in
// Chinese with a space (the engine is handed the data, not the path).
TEST_F(OcrImageAmountTest, LanguageDataOfAProgramFolderNamedInChinese) {
    const char* systemData = std::getenv("TESSDATA_PREFIX");
    const QString source =
        QString::fromUtf8(systemData ? systemData : "/usr/share/tesseract-ocr/5/tessdata") +
        "/eng.traineddata";
    const std::string folder = dir_.File("收银 台");
    SetAppPath(folder);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/tessdata")));
    ASSERT_TRUE(QFile::copy(source, QString::fromStdString(folder + "/tessdata/eng.traineddata")));
    ASSERT_EQ(OcrTessdataPath(), GetAppPath() + "tessdata");

    const std::string image = GetAppPath() + "TmpOcrFile.bmp";
    ASSERT_TRUE(test::RenderAmount("128.00", 160, 42).save(QString::fromStdString(image), "BMP"));
    const OcrAmount read = OcrImageAmount(image, page_);
    EXPECT_EQ(read.status, "OK");
    EXPECT_EQ(read.amount, "128.00");
}

// Unusable language data in the program folder is an init error, reported
// on every read; an unreadable image is the reader's message.
TEST_F(OcrImageAmountTest, BadLanguageDataAndUnreadableImageAreFailures) {
    const std::string missing = dir_.File("nothing.bmp");
    const OcrAmount unreadable = OcrImageAmount(missing, page_);
    EXPECT_NE(unreadable.status, "OK");
    EXPECT_NE(unreadable.status.find(missing), std::string::npos);

    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir_.File("tessdata"))));
    QFile data(QString::fromStdString(dir_.File("tessdata/eng.traineddata")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("not language data");
    data.close();
    for (int tick = 0; tick < 2; ++tick) {
        const OcrAmount read = Read(test::RenderAmount("128.00", 160, 42));
        EXPECT_EQ(read.status, "TessBaseAPIInit Error");
        EXPECT_EQ(read.amount, "0.00");
    }
    EXPECT_EQ(page_.Recognize(dir_.File("no-such-folder"), "eng", QImage()).status,
              "TessBaseAPIInit Error");
}

// The enlarged copy of the second reading: sizes rounded half to even,
// pixels copied.
TEST_F(OcrImageAmountTest, ScaleImageRoundsHalfToEven) {
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    const QImage scaled = ScaleImage(image, 1.5);
    EXPECT_EQ(scaled.size(), QSize(8, 4));  // 7.5 -> 8, 4.5 -> 4
    EXPECT_EQ(scaled.pixelColor(7, 3), QColor(10, 200, 30));
}

}  // namespace
}  // namespace tillora
