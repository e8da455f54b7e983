/*
 * Translates the hot key setting into a key and registers it, folding any registration failure
 * into one fixed message.
 */
#include "app/core/hot_key_table.h"

#include "platform/key_event.h"
#include "util/number_text.h"

namespace tillora {

std::optional<HotKeySpec> HotKeyFromSetting(std::string_view hotKeyMain) {
    if (hotKeyMain.empty()) return std::nullopt;
    const int firstCode = static_cast<unsigned char>(hotKeyMain.front());
    // "F5" gives 5 + 112 - 1 = 116 without Ctrl. A lone "F" or "Fx" fails this test and becomes
    // Ctrl + 70.
    if (hotKeyMain.size() > 1 && hotKeyMain.front() == 'F' && IsIntStr(hotKeyMain.substr(1))) {
        const int n = std::stoi(std::string(hotKeyMain.substr(1)));
        return HotKeySpec{false, n + vk::kF1 - 1};
    }
    return HotKeySpec{true, firstCode};
}

std::string RegisterMainHotKey(const Settings& para, GlobalHotKey& hotKey,
                               GlobalHotKey::PressedCallback onPressed) {
    const auto key = HotKeyFromSetting(para.HotKeyMain);
    if (!key) return "OK";
    if (hotKey.Register(*key, std::move(onPressed)) != "OK") return kHotKeyFailedText;
    return "OK";
}

}  // namespace tillora
