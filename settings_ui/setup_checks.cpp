/*
 * Runs the trials of the settings window and words their outcome for the owner: scanner, hot key,
 * test slip, sound and serial display. The free functions keep no state between calls;
 * DisplayTotalWatch does, holding the serial text that has arrived so far. The sound test looks
 * for all its files first and plays nothing if one is missing.
 */
#include "settings_ui/setup_checks.h"

#include <algorithm>
#include <filesystem>

#include "capture/display_parse.h"
#include "payment/payment_code.h"
#include "sound/sound_list.h"
#include "sound/wav_player.h"
#include "util/file_path.h"

namespace tillora {

std::string DescribeScan(const std::string& typed) {
    if (typed.empty()) return "未收到扫码内容";
    // Counts bytes, which for digits equals characters. The bracket stays open for the optional
    // hint and is closed below, so 18 digits give （18 位）.
    std::string length = "（" + std::to_string(typed.size()) + " 位";
    // A scanner set to another keyboard layout types letters or signs.
    if (!std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        length += "，含非数字字符，请检查扫码枪的键盘设置";
    }
    length += "）";
    switch (ClassifyPaymentCode(typed)) {
        case kCodeWeChat:
            return "微信付款码" + length;
        case kCodeAlipay:
            return "支付宝付款码" + length;
        default:
            return "不是微信或支付宝付款码" + length;
    }
}

bool IsPosHotKey(const std::string& hotKeyMain) {
    static const std::string kPosKeys = "CVXZSPQ";
    // The size test keeps a longer key name such as "Space" from matching by its first letter.
    return hotKeyMain.size() == 1 && kPosKeys.find(hotKeyMain[0]) != std::string::npos;
}

std::vector<std::string> TestSlipRequest(const std::string& operDate) {
    return {"SkTypeCn=测试打印", "SkAmount=0.00", "SkFlowNo=TEST-0000", "SkOperDate=" + operDate};
}

std::string TestPrintResult(const std::string& printStatus) {
    if (printStatus == "OK") return "测试小票已交给打印机，请查看是否打出。";
    return "测试打印失败：" + printStatus;
}

std::vector<std::string> MissingTestSoundFiles() {
    std::vector<std::string> missing;
    for (const std::string& name : BuildSoundList(kTestSoundKey, kTestSoundAmount)) {
        const std::string path = SoundFilePath(name);
        if (!SoundFileExists(path)) missing.push_back(PathText(FilePath(path).filename()));
    }
    return missing;
}

std::string PlayTestAnnouncement(WavPlayer& player) {
    const std::vector<std::string> missing = MissingTestSoundFiles();
    if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing) names += (names.empty() ? "" : "、") + name;
        return "缺少语音文件：" + names;
    }
    for (const std::string& name : BuildSoundList(kTestSoundKey, kTestSoundAmount)) {
        if (!player.play(SoundFilePath(name))) {
            return "无法播放声音，请检查音箱、耳机或声卡是否可用。";
        }
    }
    return "OK";
}

std::vector<std::string> DisplayTotalWatch::Feed(std::string_view chunk) {
    // The buffer outlives the call, so a total split over two chunks can still be read once its
    // second part is appended. One call returns at most one amount.
    AppendDisplayChunk(displayBuf_, chunk);
    std::string amount;
    if (!ParseDisplayAmount(displayBuf_, amount)) return {};
    return {amount};
}

}  // namespace tillora
