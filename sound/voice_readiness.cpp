/*
 * Names the sound files a payment announcement draws on, finds the absent ones and words the
 * warning. VoiceReadinessWarning touches neither files nor devices: the caller passes in both
 * results.
 */
#include "sound/voice_readiness.h"

#include "sound/sound_list.h"

namespace tillora {
namespace {

constexpr std::size_t kNamesListed = 5;

}  // namespace

const std::vector<std::string>& PaymentSoundNames() {
    static const std::vector<std::string> names = {"wxPay", "aliPay", "零", "壹", "贰", "叁", "肆",
                                                   "伍",    "陆",     "柒", "捌", "玖", "拾", "佰",
                                                   "仟",    "万",     "元", "角", "分"};
    return names;
}

std::vector<std::string> MissingPaymentSounds() {
    std::vector<std::string> missing;
    for (const std::string& name : PaymentSoundNames()) {
        if (!SoundFileExists(SoundFilePath(name))) missing.push_back(name);
    }
    return missing;
}

std::string VoiceReadinessWarning(const std::vector<std::string>& missingSounds, bool audioOutput) {
    std::string text;
    if (!missingSounds.empty()) {
        // Gives the full count, while at most kNamesListed names follow: with 7 missing, the text
        // says 7, lists five and ends in 等.
        text = "语音播报已开启，但 sound 文件夹缺少 " + std::to_string(missingSounds.size()) +
               " 个语音文件（";
        for (std::size_t i = 0; i < missingSounds.size() && i < kNamesListed; ++i) {
            text += (i == 0 ? "" : "、") + missingSounds[i] + ".wav";
        }
        text += missingSounds.size() > kNamesListed ? "等）" : "）";
        text += "，收款时将无法完整播报金额。";
    }
    // Both problems can appear together, on separate lines; with neither, the text stays empty.
    if (!audioOutput) {
        if (!text.empty()) text += "\r\n";
        text += "语音播报已开启，但没有可用的音频输出设备，收款时听不到播报。";
    }
    return text;
}

}  // namespace tillora
