#include "app/core/settings_change.h"

#include "app/core/collect_rules.h"
#include "util/text_utils.h"

namespace tillora {

SettingsChange CompareSettings(const Settings& before, const Settings& after) {
    SettingsChange change;
    change.scanHook = before.UseWholeKeyHook != after.UseWholeKeyHook;
    change.hotKey = before.HotKeyMain != after.HotKeyMain;
    change.halfTransparent = before.PopFormHalfTran != after.PopFormHalfTran;

    const bool sourceChanged = before.SpyLdType != after.SpyLdType;
    const bool serial = before.SpyLdType == "V" || after.SpyLdType == "V";
    change.serialCapture = serial && (sourceChanged || before.RcvComPort != after.RcvComPort ||
                                      before.SendComPort != after.SendComPort ||
                                      before.DisComRate != after.DisComRate);
    const bool ocr = before.SpyLdType == "O" || after.SpyLdType == "O";
    change.ocrCapture =
        ocr && (sourceChanged || TrimBlanks(before.OcrRegion) != TrimBlanks(after.OcrRegion));
    change.pendingCodeDropped =
        sourceChanged && before.SpyLdType == "P" && !after.PendingCode.empty();

    const bool fixedChanged = FixedAmount(before) != FixedAmount(after);
    if (sourceChanged || fixedChanged) change.rearmAmount = FixedAmount(after).value_or("0.00");

    // The desk stays logged in with the account it started with: a log-off
    // or another account saved without logging in counts from the next start.
    if (!after.LoginUserId.empty() && after.LoginUserId != after.UserId) {
        change.atNextStart.push_back(after.UserId.empty() ? "注销当前账号"
                                                          : "更换账号为 " + after.UserId);
    }
    return change;
}

std::string NextStartNotice(const std::vector<std::string>& atNextStart) {
    if (atNextStart.empty()) return "";
    std::string notice = "以下更改重启后生效：";
    for (std::size_t i = 0; i < atNextStart.size(); ++i) {
        notice += (i == 0 ? "" : "；") + atNextStart[i];
    }
    return notice + "。\n现在重启程序吗？";
}

}  // namespace tillora
