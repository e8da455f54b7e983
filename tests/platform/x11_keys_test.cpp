// gtest first: Xlib's macros (None, Bool...) would break its headers.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "platform/linux/x11_keys.h"

namespace tillora::x11 {
namespace {

TEST(X11KeysTest, KeysymsToVirtualKeys) {
    struct Case {
        KeySym level0;
        KeySym level1;
        int virtualKey;
    };
    const Case cases[] = {
        {XK_1, XK_exclam, 49},        // US main row
        {XK_ampersand, XK_1, 49},     // French main row: the digit is shifted
        {XK_KP_End, XK_KP_1, 97},     // keypad, NumLock off or on
        {XK_KP_Insert, XK_KP_0, 96},  //
        {XK_Return, NoSymbol, 13},    //
        {XK_KP_Enter, NoSymbol, 13},  //
        {XK_a, XK_A, 65},             //
        {XK_F12, NoSymbol, 123},      //
        {XK_Shift_L, NoSymbol, 0},    // nothing of interest
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VirtualKeyFromKeysyms(c.level0, c.level1), c.virtualKey) << c.level0;
    }
}

TEST(X11KeysTest, VirtualKeysToKeysymsRoundTrip) {
    for (const int key : {48, 57, 65, 90, 96, 105, 112, 123, 13, 8, 27}) {
        const KeySym sym = KeysymFromVirtualKey(key);
        ASSERT_NE(sym, static_cast<KeySym>(NoSymbol)) << key;
        EXPECT_EQ(VirtualKeyFromKeysyms(sym, NoSymbol), key) << key;
    }
    EXPECT_EQ(KeysymFromVirtualKey(0), static_cast<KeySym>(NoSymbol));
}

}  // namespace
}  // namespace tillora::x11
