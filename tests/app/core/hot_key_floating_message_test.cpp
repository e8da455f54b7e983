/*
 * Checks the hot key from its setting to its registration, and the messages that drive the
 * floating window. Fake platform objects stand in for the system, so a press or a refused
 * registration can be produced at will. HandleFloatingMessage both returns what to display and may
 * change CurAmount in the settings, so its rows check the two together, each on fresh settings.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/floating_message.h"
#include "app/core/hot_key_table.h"
#include "platform/fake/fake_platform.h"

namespace tillora {
namespace {

TEST(HotKeyTableTest, SettingToKey) {
    struct Case {
        std::string setting;
        // F with a number gives key 111 + number, so F1 is 112 and F12 is 123, with the flag
        // false. Otherwise the first letter counts and the flag is true: "Fx" gives 'F' and "AB"
        // gives 'A'. An empty setting gives no key.
        std::optional<HotKeySpec> key;
    };
    const std::vector<Case> cases = {
        {"F12", HotKeySpec{false, 123}}, {"F1", HotKeySpec{false, 112}},
        {"Z", HotKeySpec{true, 'Z'}},    {"Q", HotKeySpec{true, 'Q'}},
        {"F", HotKeySpec{true, 'F'}},    {"Fx", HotKeySpec{true, 'F'}},
        {"AB", HotKeySpec{true, 'A'}},   {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(HotKeyFromSetting(c.setting), c.key) << c.setting;
}

TEST(HotKeyTableTest, RegistrationOutcome) {
    Settings para;
    FakeGlobalHotKey hotKey;
    // Default settings register nothing and still report "OK": having no hot key is not a failure.
    EXPECT_EQ(RegisterMainHotKey(para, hotKey, [] {}), "OK");
    EXPECT_FALSE(hotKey.IsRegistered());

    para.HotKeyMain = "F12";
    int presses = 0;
    EXPECT_EQ(RegisterMainHotKey(para, hotKey, [&presses] { ++presses; }), "OK");
    hotKey.Press();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(hotKey.registered, (HotKeySpec{false, 123}));

    FakeGlobalHotKey taken;
    taken.registerStatus = "taken";
    // The caller gets the fixed failure text, not the platform's own "taken".
    EXPECT_EQ(RegisterMainHotKey(para, taken, [] {}), kHotKeyFailedText);
}

TEST(FloatingMessageTest, Messages) {
    using Action = FloatingMessageResult::Action;
    struct Case {
        int wParam;
        std::string text;
        Action action;
        std::string label;
        // Blanks are trimmed before the amount is stored. An empty text resets it to "0.00", while
        // "abc" is shown but leaves the stored amount alone.
        std::string curAmount;  // CurAmount afterwards; it starts as "7.00"
    };
    const std::vector<Case> cases = {
        {kPopAmount, "  12.5 ", Action::ShowAmount, "12.5", "12.5"},
        {kPopAmount, "", Action::ShowAmount, "", "0.00"},
        {kPopAmount, "abc", Action::ShowAmount, "abc", "7.00"},
        {kPopShowMain, "showmain", Action::ShowMainWindow, "", "7.00"},
        {kPopShowMain, "ShowMain", Action::ShowMainWindow, "", "7.00"},
        {kPopShowMain, "Show", Action::None, "", "7.00"},
        {kPopStatus, "正在登录...", Action::ShowStatus, "正在登录...", "7.00"},
        {5, "12", Action::None, "", "7.00"},
    };
    for (const auto& c : cases) {
        Settings para;
        // A start value other than zero lets a row tell an untouched amount from one reset to
        // "0.00".
        para.CurAmount = "7.00";
        const FloatingMessageResult result = HandleFloatingMessage(para, c.wParam, c.text);
        EXPECT_EQ(result.action, c.action) << c.wParam << " " << c.text;
        EXPECT_EQ(result.labelText, c.label) << c.wParam << " " << c.text;
        EXPECT_EQ(para.CurAmount, c.curAmount) << c.wParam << " " << c.text;
    }
}

TEST(FloatingMessageTest, ShowMainCollectsAnAmountTheMainWindowDoesNotShow) {
    struct Case {
        std::string curAmount;
        std::string display;
        // The display is trimmed and then compared as text: "25.00 " matches "25.00", but "25 "
        // does not and so asks for a collection. Zero or an unreadable amount asks for none.
        bool collect;
    };
    const std::vector<Case> cases = {
        {"25.00", " ", true}, {"25.00", "25.00 ", false}, {"25.00", "25 ", true},
        {"0.00", " ", false}, {"abc", " ", false},
    };
    for (const auto& c : cases) {
        Settings para;
        para.CurAmount = c.curAmount;
        EXPECT_EQ(WantsCollectOnShowMain(para, c.display), c.collect)
            << c.curAmount << "|" << c.display;
    }
}

}  // namespace
}  // namespace tillora
