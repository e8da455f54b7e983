#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/global_hot_key.h"
#include "settings/settings.h"

namespace tillora {

inline constexpr char kHotKeyFailedText[] =
    "注册系统热键失败！请检查热键设定值是否与其它程序冲突！";
// The text the hot key sends to the floating window (WM_POPINFO -2).
inline constexpr char kShowMainText[] = "ShowMain";

// The key of a HotKeyMain setting: one character is Ctrl + its code, "F"
// and a whole number n is the key n + 111 alone (F1 ... F12), any other
// longer text is Ctrl + the code of its first character. None for "".
std::optional<HotKeySpec> HotKeyFromSetting(std::string_view hotKeyMain);

// Registers the key of HotKeyMain. "OK" when registered or when no hot key is
// set, else kHotKeyFailedText (the program goes on without a hot key).
std::string RegisterMainHotKey(const Settings& para, GlobalHotKey& hotKey,
                               GlobalHotKey::PressedCallback onPressed);

}  // namespace tillora
