/*
 * Checks which files an announcement plays, in which order, and how a newer one or a stop cuts it
 * short. The fake player only records paths, but the files have to exist on disk because missing
 * ones are skipped. Playing goes on beside the test thread, so each test waits for a number of
 * plays or for the prompt's end before it compares. Holding the fake freezes a file in mid-play,
 * which makes the overlapping cases repeatable.
 */
#include "sound/voice_player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "recording_player.h"
#include "sound/sound_list.h"
#include "temp_app_dir.h"

namespace tillora {
namespace {

using Names = std::vector<std::string>;

class VoicePromptTest : public ::testing::Test {
protected:
    // Sound files for the names (their content does not matter to the fake).
    void AddSoundFiles(const Names& names) {
        std::filesystem::create_directories(dir_.File("sound"));
        for (const std::string& name : names)
            std::ofstream(FilePath(SoundFilePath(name))) << "RIFF";
    }

    // Turns names into the full paths that the fake records, for comparison with Played().
    static Names Paths(const Names& names) {
        Names paths;
        for (const std::string& name : names) paths.push_back(SoundFilePath(name));
        return paths;
    }

    TempAppDir dir_;
    std::shared_ptr<test::RecordingPlayer> player_ = std::make_shared<test::RecordingPlayer>();
};

TEST_F(VoicePromptTest, PlaysTheAnnouncementInOrderSkippingMissingFiles) {
    AddSoundFiles({"wxPay", "壹", "拾", "元", "伍", "角"});  // 贰 is missing
    VoicePlayer announcer(player_);
    announcer.StartSound("12.50", "wxPay");
    // 12.50 gives the key and six words, seven names in all; without 贰 six plays remain.
    EXPECT_TRUE(player_->WaitForPlays(6));
    EXPECT_EQ(player_->Played(), Paths({"wxPay", "壹", "拾", "元", "伍", "角"}));
}

TEST_F(VoicePromptTest, EmptySoundFolderOrNonNumberPlaysNothingMore) {
    VoicePrompt silent(player_, std::make_shared<std::mutex>());
    silent.SetPrompt("12.50", "aliPay");
    silent.Start();
    // Played() may be compared only after this, since the prompt could otherwise still be adding
    // files.
    silent.WaitFor();
    EXPECT_TRUE(silent.Finished());
    EXPECT_TRUE(player_->Played().empty());

    AddSoundFiles({"aliPay", "壹"});
    VoicePrompt keyOnly(player_, std::make_shared<std::mutex>());
    keyOnly.SetPrompt("n/a", "aliPay");
    EXPECT_EQ(keyOnly.BuildSoundList(), Names{"aliPay"});
    keyOnly.Start();
    keyOnly.WaitFor();
    EXPECT_EQ(player_->Played(), Paths({"aliPay"}));
}

// Two payments within a second: the first announcement ends after the file
// it is playing; the second waits for that file and is played whole.
TEST_F(VoicePromptTest, ANewPromptStopsTheEarlierAfterItsCurrentFile) {
    AddSoundFiles({"wxPay", "aliPay", "壹", "贰", "元"});
    VoicePlayer announcer(player_);
    // Held before the start, or the first announcement might run through before the second one
    // begins.
    player_->Hold();
    announcer.StartSound("1.00", "wxPay");
    EXPECT_TRUE(player_->WaitForPlays(1));  // wxPay.wav is playing
    const Names firstIds = announcer.ActiveSoundIds();
    ASSERT_EQ(firstIds.size(), 1u);

    announcer.StartSound("2.00", "aliPay");
    // The earlier announcement leaves the active list at once, although its file is still blocked
    // in play.
    const Names secondIds = announcer.ActiveSoundIds();
    ASSERT_EQ(secondIds.size(), 1u);
    EXPECT_NE(secondIds, firstIds);
    EXPECT_EQ(player_->Played().size(), 1u);  // nothing overlaps the playing file

    player_->Release();
    // One file of the first announcement and three of the second make four; 壹 and 元 of the first
    // must not appear.
    EXPECT_TRUE(player_->WaitForPlays(4));
    EXPECT_EQ(player_->Played(), Paths({"wxPay", "aliPay", "贰", "元"}));
}

TEST_F(VoicePromptTest, StopAllSoundsReturnsAtOnceAndNoFurtherFileIsPlayed) {
    AddSoundFiles({"wxPay", "壹", "元"});
    {
        VoicePlayer announcer(player_);
        player_->Hold();
        announcer.StartSound("1.00", "wxPay");
        EXPECT_TRUE(player_->WaitForPlays(1));
        // Play is released only two lines further on, so a StopAllSounds that waited for the file
        // would hang here.
        announcer.StopAllSounds();  // returns although the file still plays
        EXPECT_TRUE(announcer.ActiveSoundIds().empty());
        player_->Release();
    }
    // Compared after the announcer is gone; 壹 and 元 have files too, so their absence comes from
    // the stop and not from skipping.
    EXPECT_EQ(player_->Played(), Paths({"wxPay"}));
}

}  // namespace
}  // namespace tillora
