/*
 * Checks how an amount and a key become the ordered list of sound names, and where the file of a
 * name lies. An amount is given as text and read out in Chinese units down to the fen, while one
 * that is not accepted adds no words. No sound is played here.
 */
#include "sound/sound_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_app_dir.h"

namespace tillora {
namespace {

using Names = std::vector<std::string>;

TEST(SoundList, AmountsAreSpokenWithTheirExactFen) {
    struct Case {
        const char* amount;
        Names words;
    };
    // 0.29 and 1.15 catch binary rounding: as doubles, 0.29 * 100 falls just below 29 and would be
    // cut to 28. 零 marks a skipped place, as in 1.05.
    const Case cases[] = {
        {"0.05", {"伍", "分"}},
        {"1.05", {"壹", "元", "零", "伍", "分"}},
        {"12.50", {"壹", "拾", "贰", "元", "伍", "角"}},
        {"100.00", {"壹", "佰", "元"}},
        {"1005.30", {"壹", "仟", "零", "伍", "元", "叁", "角"}},
        {"10001.00", {"壹", "万", "零", "壹", "元"}},
        {"0.29", {"贰", "角", "玖", "分"}},
        {"1.15", {"壹", "元", "壹", "角", "伍", "分"}},
        {"2.01", {"贰", "元", "零", "壹", "分"}},
        {"0", {"零", "元"}},
        {"0.00", {"零", "元"}},
        {"0.999", {"玖", "角", "玖", "分"}},  // below one fen is dropped
        {" 8 ", {"捌", "元"}},
        {"abc", {}},
        {"", {}},
        {"12,50", {}},
        {"-5", {}},  // never read out as 5
        {"-0.01", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // The key comes first in every list, so a rejected amount still leaves one entry.
        Names expected{"wxPay"};
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(BuildSoundList("wxPay", c.amount), expected);
    }
}

TEST(SoundList, KeysNameTheirFirstSound) {
    EXPECT_EQ(PromptSoundName("total"), "合计");
    EXPECT_EQ(PromptSoundName("TOTAL"), "合计");
    EXPECT_EQ(PromptSoundName("Receive"), "付款");
    EXPECT_EQ(PromptSoundName("change"), "找零");
    EXPECT_EQ(PromptSoundName("aliPay"), "aliPay");
    EXPECT_EQ(BuildSoundList("TOTAL", "1"), (Names{"合计", "壹", "元"}));
}

TEST(SoundList, FilesLieInTheSoundFolder) {
    // Expected path and lookup share this folder; nothing is created in it, so the file must not
    // exist.
    TempAppDir dir;
    EXPECT_EQ(SoundFilePath("壹"), dir.File("sound/壹.wav"));
    EXPECT_FALSE(SoundFileExists(SoundFilePath("壹")));
}

}  // namespace
}  // namespace tillora
