/*
 * Tests the amount entry against a fake window that records every call and a fake clock, so timing
 * is exact and no test has to wait. Keys go in through PressKeypadKey, TimedDigitKey or KeyDown,
 * and AdvanceTo then moves the time and fires the digit timer. The tests cover the amount limit,
 * telling a scanner burst from hand typing, and what becomes of the amount after a collection.
 * Each test builds its own windows, so nothing carries over.
 */
#include "app/core/amount_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "platform/key_event.h"

namespace tillora {
namespace {

// The main window as the amount entry sees it, with TimerNum as a due time
// on the fake clock.
class FakeMainWindow final : public AmountView, public PaymentCollector, public CollectDialog {
public:
    void ShowAmount(const std::string& displayText) override { shown.push_back(displayText); }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
    // Keeps a single due time: starting the timer while it is pending moves it instead of adding a
    // second one.
    void StartDigitTimer(int intervalMs) override { timerDue = clock.tickMs + intervalMs; }

    bool CollectPayment(const std::string& payType, const std::string& code,
                        const std::string& amount) override {
        collected.push_back(payType + "|" + code + "|" + amount);
        return true;
    }
    // Answers false, as if nothing was paid; the paid outcome is tested by calling
    // CollectDialogClosed directly.
    bool CollectWithDialog(const std::string& amount) override {
        dialogs.push_back(amount);
        return false;
    }

    // Moves the clock to `tickMs`, letting TimerNum fire whenever it comes
    // due (before a key due at the same moment: the order that hurts).
    void AdvanceTo(std::int64_t tickMs) {
        // A loop, because the callback may start the timer again with a due time that is still
        // within tickMs.
        while (timerDue && *timerDue <= tickMs) {
            // The clock stands at the due moment during the callback, not at the target time, and
            // the due time is cleared first so that a restart from inside the callback is not
            // lost.
            clock.tickMs = *timerDue;
            timerDue.reset();
            entry.TimerNumTimer();
        }
        clock.tickMs = tickMs;
    }

    FakeClock clock;
    // Built from clock, which must therefore be declared above it. The members below do not exist
    // yet at this point, so the AmountEntry constructor must not call back into the window.
    AmountEntry entry{*this, clock};
    std::optional<std::int64_t> timerDue;
    std::vector<std::string> shown;
    std::vector<std::string> warnings;
    std::vector<std::string> collected;
    std::vector<std::string> dialogs;
};

// Turns the short key of a test case into a button name and caption: "5" presses BNum5, "."
// presses BNumDot and "<" presses BNumBack.
void Key(AmountEntry& entry, const std::string& caption) {
    if (caption == ".") {
        entry.PressKeypadKey("BNumDot", ".");
    } else if (caption == "<") {
        entry.PressKeypadKey("BNumBack", "←");
    } else {
        entry.PressKeypadKey("BNum" + caption, caption);
    }
}

struct KeypadCase {
    const char* name;
    std::vector<std::string> keys;
    std::string amount;
    int warnings;
};

// The limit of 5000 is inclusive, and a refused key leaves the amount as it was. With 4999
// entered, another 9 would make 49999, so it is refused with one warning and 4999 stays. A third
// decimal or a second point is refused without a warning.
TEST(AmountEntryTest, KeypadKeysFollowTheCollectionRules) {
    const std::vector<KeypadCase> cases = {
        {"typed amount", {"1", "2", ".", "5", "0"}, "12.50", 0},
        {"third decimal refused silently", {"1", "2", ".", "5", "0", "3"}, "12.50", 0},
        {"second point refused silently", {"1", ".", "."}, "1.", 0},
        {"point first gives 0.", {"."}, "0.", 0},
        {"leading zero kept", {"0", "5"}, "05", 0},
        {"above the limit warned and kept", {"4", "9", "9", "9", "9"}, "4999", 1},
        {"the limit itself accepted", {"5", "0", "0", "0"}, "5000", 0},
        {"5000. accepted", {"5", "0", "0", "0", "."}, "5000.", 0},
        {"5000.00 accepted", {"5", "0", "0", "0", ".", "0", "0"}, "5000.00", 0},
        {"5000.01 refused", {"5", "0", "0", "0", ".", "0", "1"}, "5000.0", 1},
        {"5000.1 refused", {"5", "0", "0", "0", ".", "1"}, "5000.", 1},
        {"back removes one", {"1", "2", "<"}, "1", 0},
        {"back on empty does nothing", {"<"}, "", 0},
    };
    for (const auto& c : cases) {
        FakeMainWindow window;
        for (const auto& key : c.keys) Key(window.entry, key);
        EXPECT_EQ(window.entry.AmountText(), c.amount) << c.name;
        EXPECT_EQ(window.entry.DisplayText(), c.amount + " ") << c.name;
        // ASSERT rather than EXPECT, so that warnings[0] is not read when the expected warning did
        // not come.
        ASSERT_EQ(static_cast<int>(window.warnings.size()), c.warnings) << c.name;
        if (c.warnings > 0) {
            EXPECT_EQ(window.warnings[0], kAmountLimitText) << c.name;
        }
    }
}

TEST(AmountEntryTest, ShownAmountCarriesTheBlankAndClearEmptiesIt) {
    FakeMainWindow window;
    Key(window.entry, "7");
    window.entry.PressKeypadKey("bnumclear", "清除");  // names compare without case
    window.entry.PressKeypadKey("Other", "9");         // not a keypad key
    EXPECT_EQ(window.shown, (std::vector<std::string>{"7 ", " "}));
}

TEST(AmountEntryTest, KeyboardTable) {
    FakeMainWindow window;
    window.entry.KeyDown(vk::kEscape, 30);  // empty amount: nothing to clear
    EXPECT_TRUE(window.shown.empty());
    window.AdvanceTo(window.clock.tickMs + 100);
    window.entry.KeyDown(vk::kNumpad0 + 3, 30);
    // Runs past the 30 ms key timeout, so the 3 is in the amount before the point arrives.
    window.AdvanceTo(window.clock.tickMs + 100);
    window.entry.KeyDown(vk::kDecimal, 30);
    window.entry.KeyDown(vk::kPeriod, 30);  // second point: refused
    // Comes at the same tick as the two points and must still count as typed: a point just before
    // a digit does not make a burst.
    window.entry.KeyDown(vk::kDigit0 + 4, 30);
    window.AdvanceTo(window.clock.tickMs + 100);
    EXPECT_EQ(window.entry.AmountText(), "3.4");
    window.entry.KeyDown(vk::kBack, 30);
    EXPECT_EQ(window.entry.AmountText(), "3.");
    EXPECT_TRUE(window.entry.KeyDown(vk::kEnter, 30));
    EXPECT_FALSE(window.entry.KeyDown(vk::kLetterA, 30));
    window.entry.KeyDown(vk::kEscape, 30);
    EXPECT_EQ(window.entry.AmountText(), "");
}

TEST(AmountEntryTest, HandTypedDigitsApplyAfterKeyTimeOut) {
    FakeMainWindow window;
    std::int64_t t = window.clock.tickMs;
    for (const char* digit : {"1", "2"}) {
        window.AdvanceTo(t);
        window.entry.TimedDigitKey(std::string("BNum") + digit, digit, 30);
        window.AdvanceTo(t + 29);
        // One millisecond before its timeout a digit is still held back. After "1" the amount is
        // empty, and after "2" it holds just the earlier "1".
        EXPECT_EQ(window.entry.AmountText().size(), digit[0] == '1' ? 0u : 1u);
        t += 200;
    }
    window.AdvanceTo(t);
    EXPECT_EQ(window.entry.AmountText(), "12");
}

TEST(AmountEntryTest, ScannerBurstLeavesTheAmountUnchanged) {
    FakeMainWindow window;
    window.entry.TimedDigitKey("BNum7", "7", 30);
    std::int64_t t = window.clock.tickMs + 500;
    window.AdvanceTo(t);
    ASSERT_EQ(window.entry.AmountText(), "7");

    const std::string code = "134567890123456789";
    for (const char digit : code) {
        window.AdvanceTo(t);
        window.entry.KeyDown(vk::kDigit0 + (digit - '0'), 30);
        // At 10 ms apart, each digit after the first arrives before the 30 ms of the previous one
        // are over, so all 18 must be dropped and the 7 typed earlier must stay.
        t += 10;
    }
    window.AdvanceTo(t + 1000);
    EXPECT_EQ(window.entry.AmountText(), "7");
    EXPECT_TRUE(window.entry.ScanBurst());

    // A lone digit long after the burst is typing again.
    window.entry.KeyDown(vk::kDigit0 + 1, 30);
    // Once the 30 ms have passed, the new digit is added to the old amount: 7 becomes 71.
    window.AdvanceTo(window.clock.tickMs + 31);
    EXPECT_EQ(window.entry.AmountText(), "71");
}

TEST(AmountEntryTest, NoDigitOfAnyBurstReachesTheAmountAndHandTypingAlwaysDoes) {
    for (int length = 10; length <= 30; ++length) {
        // A gap equal to the timeout still belongs to a burst. This is the hardest case, since
        // AdvanceTo fires the timer at the very tick of the next key, before that key is seen.
        for (const int gapMs : {5, 10, 29, 30}) {
            FakeMainWindow window;
            std::int64_t t = window.clock.tickMs + 1000;
            for (int i = 0; i < length; ++i) {
                window.AdvanceTo(t);
                // Steps through 3, 0, 7, 4, 1, 8, 5, 2, 9, 6, so even the shortest burst contains
                // every digit.
                window.entry.KeyDown(vk::kDigit0 + (i * 7 + 3) % 10, 30);
                t += gapMs;
            }
            window.AdvanceTo(t + 1000);
            EXPECT_EQ(window.entry.AmountText(), "")
                << length << " digits " << gapMs << " ms apart";
        }
    }
    // 31 ms is the smallest gap that counts as hand typing with a timeout of 30, and no digit may
    // be lost there.
    for (const int gapMs : {31, 60, 200}) {
        FakeMainWindow window;
        std::int64_t t = window.clock.tickMs + 1000;
        for (const int digit : {1, 2, 3, 4}) {
            window.AdvanceTo(t);
            window.entry.KeyDown(vk::kDigit0 + digit, 30);
            t += gapMs;
        }
        window.AdvanceTo(t + 1000);
        EXPECT_EQ(window.entry.AmountText(), "1234") << gapMs << " ms apart";
    }
}

TEST(AmountEntryTest, ScanFirstCodeIsCollectedOnlyWithin30Seconds) {
    const std::string code = "134567890123456789";
    // One second on either side of the 30 second limit; the limit itself is not tested.
    for (const int ageMs : {29000, 31000}) {
        FakeMainWindow window;
        Settings para;
        para.SpyLdType = "P";
        para.NetPay = "G";
        // The pending code is stored as the code, a tab and the clock tick from which its age is
        // measured.
        para.PendingCode = code + "\t" + std::to_string(window.clock.tickMs);
        window.clock.tickMs += ageMs;
        Key(window.entry, "8");
        window.entry.CollectButtonClick(para, window, window);
        // The code is used up in both cases, so an expired one cannot be charged for a later
        // amount.
        EXPECT_TRUE(para.PendingCode.empty()) << ageMs;
        if (ageMs < 30000) {
            EXPECT_EQ(window.collected, (std::vector<std::string>{"W|" + code + "|8 "}));
            EXPECT_TRUE(window.dialogs.empty());
            // The fake collector reports success, and a collected amount must not stay in the
            // entry.
            EXPECT_EQ(window.entry.AmountText(), "");
        } else {
            EXPECT_TRUE(window.collected.empty());
            EXPECT_EQ(window.dialogs, (std::vector<std::string>{"8 "}));
        }
    }
}

// An empty entry, "0.00" and "0." must not open the dialog, while 0.01 must. The default settings
// hold no pending code here, so an accepted amount goes to the dialog.
TEST(AmountEntryTest, CollectButtonNeedsAnAmountOfAtLeastOneFen) {
    for (const auto& keys :
         std::vector<std::vector<std::string>>{{}, {"0", ".", "0", "0"}, {"0", "."}}) {
        FakeMainWindow window;
        Settings para;
        for (const auto& key : keys) Key(window.entry, key);
        window.entry.CollectButtonClick(para, window, window);
        EXPECT_TRUE(window.dialogs.empty()) << window.entry.AmountText();
    }
    FakeMainWindow window;
    Settings para;
    for (const char* key : {"0", ".", "0", "1"}) Key(window.entry, key);
    window.entry.CollectButtonClick(para, window, window);
    EXPECT_EQ(window.dialogs, (std::vector<std::string>{"0.01 "}));
}

// The entry holds 12 in every case. Payment clears it, and so does cancelling a dialog opened for
// "12 ", whose blank marks a typed amount. Cancelling "25.00", which has no blank, leaves the 12
// in place.
TEST(AmountEntryTest, AfterTheDialog) {
    struct Case {
        const char* name;
        bool paid;
        std::string dialogAmount;
        std::string curAmount;
        bool cleared;
    };
    const std::vector<Case> cases = {
        {"paid", true, "12 ", "12", true},
        {"cancelled typed amount (trailing blank)", false, "12 ", "12", true},
        {"cancelled captured amount", false, "25.00", "25.00", false},
    };
    for (const auto& c : cases) {
        FakeMainWindow window;
        Key(window.entry, "1");
        Key(window.entry, "2");
        window.entry.CollectDialogClosed(c.dialogAmount, c.paid, c.curAmount);
        EXPECT_EQ(window.entry.AmountText().empty(), c.cleared) << c.name;
    }
}

// A collected "12" matches the typed 12, so the entry is emptied and shows a lone blank, or the
// fixed "5" where one is set. A collected "7.00" is another amount, so "12 " stays on display.
TEST(AmountEntryTest, AnAmountTheHookCollectedIsNoLongerOffered) {
    const struct {
        const char* name;
        std::string collected;
        std::string fixed;
        std::string shown;
    } cases[] = {
        {"typed amount collected", "12", "", " "},
        {"fixed-amount mode shows its amount again", "12", "5", "5"},
        {"another amount collected", "7.00", "", "12 "},
    };
    for (const auto& c : cases) {
        FakeMainWindow window;
        Settings para;
        if (!c.fixed.empty()) {
            para.SpyLdType = "G";
            para.SpSkAmt = c.fixed;
        }
        Key(window.entry, "1");
        Key(window.entry, "2");
        window.entry.AmountCollectedElsewhere(c.collected, para);
        EXPECT_EQ(window.entry.DisplayText(), c.shown) << c.name;
    }
}

// A fixed amount of "0" counts as none and shows nothing. "5" is shown without the blank that
// typed amounts carry.
TEST(AmountEntryTest, FixedAmountReturnsToTheDisplay) {
    FakeMainWindow window;
    Settings para;
    para.SpyLdType = "G";
    para.SpSkAmt = "0";
    window.entry.ShowFixedAmount(para);
    EXPECT_TRUE(window.shown.empty());
    para.SpSkAmt = "5";
    window.entry.ShowFixedAmount(para);
    EXPECT_EQ(window.entry.DisplayText(), "5");
    EXPECT_EQ(window.shown, (std::vector<std::string>{"5"}));
}

}  // namespace
}  // namespace tillora
