/*
 * Checks the test for voice readiness: which sounds a payment needs, which of them lack a file,
 * and what the warning says. The names from PaymentSoundNames are the common measure, compared
 * with real announcements, with the files on disk and with the warning's text.
 */
#include "sound/voice_readiness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sound/sound_list.h"
#include "temp_app_dir.h"

namespace tillora {
namespace {

// Every sound an announcement of a collectable amount plays is checked.
TEST(VoiceReadiness, PaymentSoundsCoverEveryCollectableAmount) {
    const std::vector<std::string>& names = PaymentSoundNames();
    for (const char* key : {"wxPay", "aliPay"}) {
        // The amounts reach from one fen to 5000.00 and include skipped places, such as 907.08,
        // which need 零.
        for (const char* amount : {"0.01", "5000.00", "1234.56", "907.08", "10.10", "3020.30"}) {
            for (const std::string& name : BuildSoundList(key, amount)) {
                EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
                    << name << " of " << amount;
            }
        }
    }
}

TEST(VoiceReadiness, MissingFilesAreFoundInTheProgramFolder) {
    TempAppDir dir;
    // There is no sound folder yet, so every name counts as missing.
    EXPECT_EQ(MissingPaymentSounds(), PaymentSoundNames());
    std::filesystem::create_directories(dir.File("sound"));
    for (const std::string& name : PaymentSoundNames()) {
        if (name != "aliPay" && name != "元")
            std::ofstream(FilePath(SoundFilePath(name))) << "RIFF";
    }
    // The missing names keep the order of PaymentSoundNames, so the vectors can be compared
    // directly.
    EXPECT_EQ(MissingPaymentSounds(), (std::vector<std::string>{"aliPay", "元"}));
}

TEST(VoiceReadiness, WarningSaysWhatIsMissing) {
    EXPECT_EQ(VoiceReadinessWarning({}, true), "");
    const std::string files = VoiceReadinessWarning({"aliPay", "元"}, true);
    EXPECT_NE(files.find("2 个语音文件（aliPay.wav、元.wav）"), std::string::npos) << files;
    EXPECT_EQ(files.find("音频输出"), std::string::npos) << files;

    const std::string many = VoiceReadinessWarning(PaymentSoundNames(), false);
    // The count covers all missing files, but only the first five are named before 等.
    EXPECT_NE(many.find("19 个语音文件（wxPay.wav、aliPay.wav、零.wav、壹.wav、贰.wav等）"),
              std::string::npos)
        << many;
    EXPECT_NE(many.find("没有可用的音频输出设备"), std::string::npos) << many;
}

}  // namespace
}  // namespace tillora
