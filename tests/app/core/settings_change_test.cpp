/*
 * Checks how a saved settings change is sorted into what can be taken up at once and what waits
 * for the next start. Each row edits a copy of a common baseline, and CompareSettings gets the old
 * and new versions and returns flags, an optional amount to arm and a list of texts.
 * NextStartNotice then turns such a list into the question put to the user.
 */
#include "app/core/settings_change.h"

#include <gtest/gtest.h>

#include <functional>

namespace tillora {
namespace {

// The baseline reads its amount by OCR but also fills in the fixed amount and the serial port, so
// rows can switch to those sources or edit them while unused. UserId equals LoginUserId, meaning
// the saved account is the one logged in.
Settings Running() {
    Settings para;
    para.SpyLdType = "O";
    para.OcrRegion = "10,20,100,30";
    para.SpSkAmt = "12.34";
    para.UseWholeKeyHook = "N";
    para.HotKeyMain = "Q";
    para.PopFormHalfTran = "Y";
    para.RcvComPort = "COM2";
    para.DisComRate = "2400";
    para.UserId = "10001";
    para.LoginUserId = "10001";
    para.CurAmount = "3.30";  // the OCR's last reading
    return para;
}

TEST(SettingsChangeTest, EachSavedChangeIsTakenUpOrNamedForTheNextStart) {
    struct Case {
        const char* name;
        std::function<void(Settings&)> edit;
        std::function<void(const SettingsChange&)> check;
    };
    const Case cases[] = {
        {"nothing changed", [](Settings&) {},
         [](const SettingsChange& c) {
             EXPECT_FALSE(c.scanHook || c.hotKey || c.halfTransparent || c.serialCapture ||
                          c.ocrCapture || c.pendingCodeDropped);
             // No value means the current amount is left alone; this differs from "0.00", which
             // disarms it.
             EXPECT_FALSE(c.rearmAmount);
             EXPECT_TRUE(c.atNextStart.empty());
         }},
        {"OCR to fixed amount arms the fixed amount, not the stale reading",
         [](Settings& s) { s.SpyLdType = "G"; },
         [](const SettingsChange& c) {
             EXPECT_EQ(c.rearmAmount, "12.34");
             // Also set when OCR is being left, so the flag means that the capture is affected,
             // not that it should start.
             EXPECT_TRUE(c.ocrCapture);
             EXPECT_FALSE(c.serialCapture);
         }},
        {"OCR to keypad disarms", [](Settings& s) { s.SpyLdType = "N"; },
         [](const SettingsChange& c) { EXPECT_EQ(c.rearmAmount, "0.00"); }},
        {"fixed amount to zero disarms", [](Settings& s) { s.SpyLdType = "G", s.SpSkAmt = "0"; },
         [](const SettingsChange& c) { EXPECT_EQ(c.rearmAmount, "0.00"); }},
        {"region moved", [](Settings& s) { s.OcrRegion = "10,20,100,31"; },
         [](const SettingsChange& c) {
             EXPECT_TRUE(c.ocrCapture);
             // Moving the region keeps the source, so the amount already armed stays.
             EXPECT_FALSE(c.rearmAmount);
         }},
        {"blanks around the region are no change", [](Settings& s) { s.OcrRegion += " "; },
         [](const SettingsChange& c) { EXPECT_FALSE(c.ocrCapture); }},
        {"serial port of a source not in use", [](Settings& s) { s.RcvComPort = "COM3"; },
         [](const SettingsChange& c) { EXPECT_FALSE(c.serialCapture); }},
        {"into serial capture", [](Settings& s) { s.SpyLdType = "V"; },
         [](const SettingsChange& c) {
             EXPECT_TRUE(c.serialCapture);
             EXPECT_EQ(c.rearmAmount, "0.00");
         }},
        {"hook, hot key, transparency",
         [](Settings& s) { s.UseWholeKeyHook = "Y", s.HotKeyMain = "F2", s.PopFormHalfTran = "N"; },
         [](const SettingsChange& c) {
             EXPECT_TRUE(c.scanHook && c.hotKey && c.halfTransparent);
             EXPECT_TRUE(c.atNextStart.empty());
         }},
        {"log-off saved", [](Settings& s) { s.UserId.clear(), s.UserPass.clear(); },
         [](const SettingsChange& c) {
             EXPECT_EQ(c.atNextStart, std::vector<std::string>{"注销当前账号"});
         }},
        {"another account saved without its login", [](Settings& s) { s.UserId = "10002"; },
         [](const SettingsChange& c) {
             // Only UserId changed, so it no longer matches LoginUserId and the switch has to
             // wait. When both change together, as in the last row, nothing is left for the next
             // start.
             EXPECT_EQ(c.atNextStart, std::vector<std::string>{"更换账号为 10002"});
         }},
        {"another account logged in at once",
         [](Settings& s) { s.UserId = "10002", s.LoginUserId = "10002"; },
         [](const SettingsChange& c) { EXPECT_TRUE(c.atNextStart.empty()); }},
    };
    for (const Case& c : cases) {
        // The checks run inside lambdas, so without this trace a failure would not say which row
        // it belongs to.
        SCOPED_TRACE(c.name);
        const Settings before = Running();
        Settings after = before;
        c.edit(after);
        c.check(CompareSettings(before, after));
    }
}

TEST(SettingsChangeTest, LeavingScanFirstDropsTheWaitingCode) {
    Settings before = Running();
    before.SpyLdType = "P";
    before.PendingCode = "134567890123456789\t1000";
    Settings after = before;
    after.SpyLdType = "N";
    EXPECT_TRUE(CompareSettings(before, after).pendingCodeDropped);
    // The code is still waiting in both versions; only leaving mode "P" drops it.
    after.SpyLdType = "P";
    EXPECT_FALSE(CompareSettings(before, after).pendingCodeDropped);
}

TEST(SettingsChangeTest, NextStartNoticeNamesEveryChange) {
    // An empty list gives an empty text, so there is no question to ask.
    EXPECT_EQ(NextStartNotice({}), "");
    EXPECT_EQ(NextStartNotice({"注销当前账号"}),
              "以下更改重启后生效：注销当前账号。\n现在重启程序吗？");
    // Entries are joined with "；" and the full stop follows only the last one.
    EXPECT_EQ(NextStartNotice({"甲", "乙"}), "以下更改重启后生效：甲；乙。\n现在重启程序吗？");
}

}  // namespace
}  // namespace tillora
