#include "platform/linux/x11_keys.h"

#include <X11/keysym.h>

#include <array>
#include <utility>

#include "platform/key_event.h"

namespace tillora::x11 {
namespace {

// Keys outside the digit, letter and F-key ranges that have a name here.
constexpr std::array<std::pair<int, KeySym>, 14> kNamedKeys = {{
    {vk::kBack, XK_BackSpace},
    {vk::kEnter, XK_Return},
    {vk::kEscape, XK_Escape},
    {9, XK_Tab},
    {32, XK_space},
    {33, XK_Prior},
    {34, XK_Next},
    {35, XK_End},
    {36, XK_Home},
    {45, XK_Insert},
    {46, XK_Delete},
    {vk::kDecimal, XK_KP_Decimal},
    {vk::kPeriod, XK_period},
    {189, XK_minus},
}};

int KeypadDigit(KeySym sym) {
    return sym >= XK_KP_0 && sym <= XK_KP_9 ? static_cast<int>(sym - XK_KP_0) : -1;
}

int MainRowDigit(KeySym sym) {
    return sym >= XK_0 && sym <= XK_9 ? static_cast<int>(sym - XK_0) : -1;
}

int SingleKey(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return vk::kLetterA + static_cast<int>(sym - XK_a);
    if (sym >= XK_A && sym <= XK_Z) return vk::kLetterA + static_cast<int>(sym - XK_A);
    if (sym >= XK_F1 && sym <= XK_F24) return vk::kF1 + static_cast<int>(sym - XK_F1);
    if (sym == XK_KP_Enter) return vk::kEnter;
    for (const auto& [code, named] : kNamedKeys) {
        if (named == sym) return code;
    }
    return 0;
}

}  // namespace

int VirtualKeyFromKeysyms(KeySym level0, KeySym level1) {
    for (const KeySym sym : {level0, level1}) {
        if (const int digit = KeypadDigit(sym); digit >= 0) return vk::kNumpad0 + digit;
    }
    for (const KeySym sym : {level0, level1}) {
        if (const int digit = MainRowDigit(sym); digit >= 0) return vk::kDigit0 + digit;
    }
    return SingleKey(level0);
}

KeySym KeysymFromVirtualKey(int virtualKey) {
    if (virtualKey >= vk::kDigit0 && virtualKey <= vk::kDigit0 + 9) {
        return XK_0 + static_cast<KeySym>(virtualKey - vk::kDigit0);
    }
    if (virtualKey >= vk::kLetterA && virtualKey <= vk::kLetterA + 25) {
        return XK_a + static_cast<KeySym>(virtualKey - vk::kLetterA);
    }
    if (virtualKey >= vk::kNumpad0 && virtualKey <= vk::kNumpad0 + 9) {
        return XK_KP_0 + static_cast<KeySym>(virtualKey - vk::kNumpad0);
    }
    if (virtualKey >= vk::kF1 && virtualKey < vk::kF1 + 24) {
        return XK_F1 + static_cast<KeySym>(virtualKey - vk::kF1);
    }
    for (const auto& [code, named] : kNamedKeys) {
        if (code == virtualKey) return named;
    }
    return NoSymbol;
}

}  // namespace tillora::x11
