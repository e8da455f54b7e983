/*
 * Checks the colour helpers and the gradient bands through fixed input and expected output. The
 * colour tests convert numbers in both directions, then darken and mix. The band tests treat a
 * gradient as a list of rectangles that must cover the area without gap or overlap, with the exact
 * end colours at its edges.
 */
#include <gtest/gtest.h>

#include "widgets/bgr_color.h"
#include "widgets/fade_bands.h"

namespace tillora {
namespace {

TEST(BgrColor, RedSitsInTheLowByte) {
    struct Case {
        int bgr;
        QColor rgb;
    };
    // Red is the lowest byte, then green, then blue: 106 + 207 * 256 + 255 * 65536 = 16764778.
    // Each row is checked in both directions, so a new row must be exact.
    const Case cases[] = {
        {255, QColor(255, 0, 0)},           // red
        {16764778, QColor(106, 207, 255)},  // the light blue of highlighted buttons
        {14935011, QColor(227, 227, 227)},  // button grey
        {4227327, QColor(255, 128, 64)},    // title frame
        {6050900, QColor(84, 84, 92)},      // main window title bar
        {12632256, QColor(192, 192, 192)},  // silver
        {0, QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BgrColor(c.bgr), c.rgb) << c.bgr;
        EXPECT_EQ(ColorToBgr(c.rgb), c.bgr) << c.bgr;
    }
}

TEST(BgrColor, PressedFaceIsTenPercentDarker) {
    EXPECT_EQ(DarkerBy(QColor(200, 100, 50), 10), QColor(180, 90, 45));
    // 90 percent of 255 is 229.5, and the expected 229 pins down that the fraction is dropped
    // rather than rounded up.
    EXPECT_EQ(DarkerBy(QColor(Qt::white), 10), QColor(229, 229, 229));
    EXPECT_EQ(MixColor(QColor(0, 0, 0), QColor(200, 100, 50), 50), QColor(100, 50, 25));
}

TEST(FadeBands, ThirtyTwoBandsTileTheAreaFromTopColourToBottomColour) {
    // 83 rows over 32 bands make 2 each with 19 left over, so the bands cannot all have the same
    // height.
    const QRect area(5, 10, 100, 83);  // height not a multiple of 32
    const auto bands = LinearFadeBands(area, QColor(Qt::white), QColor(128, 128, 128));
    ASSERT_EQ(bands.size(), 32u);
    int y = area.top();
    for (const FadeBand& band : bands) {
        EXPECT_EQ(band.rect.top(), y);
        EXPECT_EQ(band.rect.left(), area.left());
        EXPECT_EQ(band.rect.width(), area.width());
        // QRect::bottom() is the last row inside the rectangle, so the next band has to start one
        // below it.
        y = band.rect.bottom() + 1;
    }
    EXPECT_EQ(y, area.bottom() + 1);
    EXPECT_EQ(bands.front().color, QColor(Qt::white));
    EXPECT_EQ(bands.back().color, QColor(128, 128, 128));
    for (size_t i = 1; i < bands.size(); ++i) {
        EXPECT_LE(bands[i].color.red(), bands[i - 1].color.red());
    }
}

TEST(FadeBands, UpDownFadesOverTheTopQuarterAndBackOverTheRest) {
    // A quarter of 200 rows is rows 0 to 49, and a quarter of 32 bands is bands 0 to 7, hence the
    // checks on either side of row 50.
    const QRect area(0, 0, 50, 200);
    const QColor light(Qt::white);
    const QColor back(0, 0, 0);
    const auto bands = UpDownFadeBands(area, light, back);
    ASSERT_EQ(bands.size(), 32u);
    EXPECT_EQ(bands.front().color, light);
    // Eight bands reach the back colour at the quarter; the rest fade back.
    EXPECT_EQ(bands[7].color, back);
    EXPECT_EQ(bands[7].rect.bottom(), 49);
    EXPECT_EQ(bands[8].color, back);
    EXPECT_EQ(bands[8].rect.top(), 50);
    EXPECT_EQ(bands.back().color, light);
    EXPECT_EQ(bands.back().rect.bottom(), 199);
}

TEST(FadeBands, EmptyAreaGivesNoBands) {
    EXPECT_TRUE(LinearFadeBands(QRect(0, 0, 10, 0), Qt::white, Qt::black).empty());
}

}  // namespace
}  // namespace tillora
