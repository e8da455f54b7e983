/*
 * Checks the functions behind the window's setup tests without opening a window: naming a scanned
 * code, spotting hot keys that clash, wording the print result, playing the test announcement and
 * picking totals out of serial data. Most are called with plain text and compared by their answer.
 * The sound test works on a temporary folder with a recording player, and the serial watch keeps
 * state from one call to the next.
 */
#include "settings_ui/setup_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "capture/display_parse.h"
#include "sound/sound_list.h"
#include "sound/wav_player.h"
#include "tests/util/temp_app_dir.h"

namespace tillora {
namespace {

// Prefix and length decide together: 13 with 18 characters is WeChat, 28 with 18 or 22 is Alipay,
// while 17 characters or a 69 at the front is neither. Characters that aren't digits add a warning
// but don't change the name.
TEST(SetupChecks, ScanTestNamesTheCodeAsThePaymentPathWould) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"134567890123456789", "微信付款码（18 位）"},
        {"284567890123456789", "支付宝付款码（18 位）"},
        {"2845678901234567890123", "支付宝付款码（22 位）"},
        {"13456789012345678", "不是微信或支付宝付款码（17 位）"},
        {"694567890123456789", "不是微信或支付宝付款码（18 位）"},
        {"13&%67890123456789", "微信付款码（18 位，含非数字字符，请检查扫码枪的键盘设置）"},
        {"", "未收到扫码内容"},
    };
    for (const auto& c : cases) EXPECT_EQ(DescribeScan(c.typed), c.shown) << c.typed;
}

TEST(SetupChecks, HotKeysThatPosProgramsUse) {
    for (const char* key : {"C", "V", "X", "Z", "S", "P", "Q"}) EXPECT_TRUE(IsPosHotKey(key));
    for (const char* key : {"", "A", "F", "F1", "F12", "q", "QQ"}) EXPECT_FALSE(IsPosHotKey(key));
}

TEST(SetupChecks, TestPrintReportsThePrintersAnswerAsItIs) {
    EXPECT_EQ(TestSlipRequest("2026-12-17 09:00:00").back(), "SkOperDate=2026-12-17 09:00:00");
    EXPECT_EQ(TestPrintResult("本机未找到打印机驱动(Kitchen)"),
              "测试打印失败：本机未找到打印机驱动(Kitchen)");
    EXPECT_NE(TestPrintResult("OK").find("已交给打印机"), std::string::npos);
}

// Stands in for the sound output: it notes the file name of each call and answers with `works`, so
// a test can make the output fail.
class RecordingPlayer : public WavPlayer {
public:
    bool play(const std::string& path) override {
        played.push_back(PathText(FilePath(path).filename()));
        return works;
    }
    bool works = true;
    std::vector<std::string> played;
};

TEST(SetupChecks, SoundTestSaysWhatIsMissingOrThatTheOutputFailed) {
    TempAppDir dir;
    RecordingPlayer player;
    const std::vector<std::string> names = BuildSoundList(kTestSoundKey, kTestSoundAmount);
    ASSERT_GE(names.size(), 3u);

    // No sound folder: every file is named and nothing is played.
    std::string status = PlayTestAnnouncement(player);
    EXPECT_TRUE(status.starts_with("缺少语音文件")) << status;
    EXPECT_NE(status.find(names[0] + ".wav"), std::string::npos) << status;
    EXPECT_TRUE(player.played.empty());

    std::filesystem::create_directories(dir.File("sound"));
    // The content does not matter, because the recording player never opens a file; the files only
    // have to exist.
    for (const std::string& name : names) std::ofstream(FilePath(SoundFilePath(name))) << "RIFF";
    std::filesystem::remove(FilePath(SoundFilePath(names[1])));
    status = PlayTestAnnouncement(player);
    EXPECT_EQ(status, "缺少语音文件：" + names[1] + ".wav");

    std::ofstream(FilePath(SoundFilePath(names[1]))) << "RIFF";
    player.works = false;
    EXPECT_EQ(PlayTestAnnouncement(player), "无法播放声音，请检查音箱、耳机或声卡是否可用。");
    // All files are present now, so playing starts, but the first failed file must end it.
    EXPECT_EQ(player.played.size(), 1u) << "stops at the first failure";

    player.works = true;
    player.played.clear();
    EXPECT_EQ(PlayTestAnnouncement(player), "OK");
    ASSERT_EQ(player.played.size(), names.size());
    EXPECT_EQ(player.played.front(), names.front() + ".wav");
}

TEST(SetupChecks, SerialWatchShowsEachTotalOnceEvenWhenSplit) {
    DisplayTotalWatch watch;
    const std::string frame = DisplayTotalFrame("123.45");
    // Five characters are not a whole total, so nothing is reported yet; the watch has to keep
    // them for the next call.
    EXPECT_TRUE(watch.Feed(frame.substr(0, 5)).empty());
    EXPECT_EQ(watch.Feed(frame.substr(5)), std::vector<std::string>{"123.45"});
    EXPECT_TRUE(watch.Feed("\x1bQA9.99\r").empty()) << "no total command yet";
    // Completes the amount fed in the call before: 9.99 is reported only when this command
    // arrives.
    EXPECT_EQ(watch.Feed("\x1bs2"), std::vector<std::string>{"9.99"});
}

}  // namespace
}  // namespace tillora
