/*
 * Checks how a finished collection is put into words and how long those words stay on display.
 * Table rows go through DescribeCollection, which turns an outcome into a tone and a text.
 * ResultHold is then driven in its working order: Admit says whether a display may be shown now,
 * Start begins the hold, further Admit calls are refused or cut it short, and End hands back the
 * display asked for last.
 */
#include "app/core/collection_result.h"

#include <gtest/gtest.h>

#include <string>

#include "payment/payment_code.h"

namespace tillora {
namespace {

using Tone = CollectionResult::Tone;
using Ending = CollectOutcome::Ending;
using Action = FloatingMessageResult::Action;

TEST(CollectionResult, EachEndingReadsAsTheCashierNeedsIt) {
    const struct {
        const char* name;
        CollectOutcome outcome;
        Tone tone;
        // The received amount appears only when it is known and differs: 23.45 with 20.00 received
        // adds "实收 ¥20.00", while an equal or empty one adds nothing. A failure without a reason
        // also loses its colon, and the unconfirmed row shows the order number but not its message
        // "x".
        std::string text;
    } cases[] = {
        {"paid Alipay",
         {Ending::Paid, kCodeAlipay, "23.45", "23.45", "o", ""},
         Tone::Paid,
         "收款成功 ¥23.45 支付宝"},
        {"paid, received unknown",
         {Ending::Paid, kCodeWeChat, "23.45", "", "o", ""},
         Tone::Paid,
         "收款成功 ¥23.45 微信"},
        {"paid less",
         {Ending::Paid, kCodeWeChat, "23.45", "20.00", "o", ""},
         Tone::Paid,
         "收款成功 ¥23.45 微信 实收 ¥20.00"},
        {"unknown kind",
         {Ending::Paid, kCodeUnknown, "1.00", "1.00", "o", ""},
         Tone::Paid,
         "收款成功 ¥1.00"},
        {"refused",
         {Ending::Refused, kCodeWeChat, "5.00", "", "o", "付款码已失效"},
         Tone::Refused,
         "收款失败：付款码已失效"},
        {"failed", {Ending::Failed, kCodeWeChat, "5.00", "", "o", ""}, Tone::Refused, "收款失败"},
        {"unconfirmed",
         {Ending::Unconfirmed, kCodeWeChat, "8.00", "", "ReVav-1-2", "x"},
         Tone::Unconfirmed,
         "付款未确认 ¥8.00 订单号 ReVav-1-2"},
    };
    for (const auto& c : cases) {
        const CollectionResult result = DescribeCollection(c.outcome);
        EXPECT_EQ(result.tone, c.tone) << c.name;
        EXPECT_EQ(result.text, c.text) << c.name;
    }
}

// After a collection the window clears itself (nothing, 0.00) or puts the
// fixed amount back, and the OCR capture sends the amount on the POS screen
// again: that waits for the result's time. A new amount does not wait.
TEST(ResultHold, OnlyANewAmountCutsTheResultShort) {
    // The setting says "5" and the display says "5.00", so the returning fixed amount has to be
    // recognised by value, not by text.
    Settings fixedFive;
    fixedFive.SpyLdType = "G";
    fixedFive.SpSkAmt = "5";
    const Settings typed;
    const struct {
        const char* name;
        const Settings& para;
        FloatingMessageResult display;
        bool shownAtOnce;
    } cases[] = {
        {"cleared", typed, {Action::ShowAmount, ""}, false},
        {"zero", typed, {Action::ShowAmount, "0.00"}, false},
        {"status", typed, {Action::ShowStatus, "有 1 笔未确认交易"}, false},
        {"fixed amount back", fixedFive, {Action::ShowAmount, "5.00"}, false},
        {"new amount", typed, {Action::ShowAmount, "36.80"}, true},
        {"new amount beside a fixed one", fixedFive, {Action::ShowAmount, "7"}, true},
        {"not an amount", typed, {Action::ShowAmount, "abc"}, false},
        {"the amount shown before, again", typed, {Action::ShowAmount, "12.5"}, false},
    };
    for (const auto& c : cases) {
        ResultHold hold;
        // No hold runs yet, so this is admitted and becomes the amount later requests are compared
        // with. That is why "12.5" is held back afterwards and "36.80" is not.
        EXPECT_TRUE(hold.Admit({Action::ShowAmount, "12.50"}, c.para)) << c.name;
        hold.Start();
        EXPECT_EQ(hold.Admit(c.display, c.para), c.shownAtOnce) << c.name;
        // A new amount ends the hold by itself; a refused display leaves it running.
        EXPECT_EQ(hold.Holding(), !c.shownAtOnce) << c.name;
        // End returns the display even when it was already shown at once.
        const auto after = hold.End();
        ASSERT_TRUE(after) << c.name;
        EXPECT_EQ(after->labelText, c.display.labelText) << c.name;
        EXPECT_EQ(after->action, c.display.action) << c.name;
    }
}

TEST(ResultHold, TheLastDisplayAskedForComesBack) {
    const Settings para;
    ResultHold hold;
    hold.Start();
    EXPECT_FALSE(hold.End());  // nothing asked yet: the caller's first look
    EXPECT_TRUE(hold.Admit({Action::ShowAmount, "12.50"}, para));
    hold.Start();
    EXPECT_FALSE(hold.Admit({Action::ShowAmount, ""}, para));
    // End gives back this status, not the blank amount refused just before it.
    EXPECT_FALSE(hold.Admit({Action::ShowStatus, "正在登录..."}, para));
    const auto after = hold.End();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->action, Action::ShowStatus);
    EXPECT_FALSE(hold.Holding());
    // The same blank amount that was refused during the hold passes once End has been called.
    EXPECT_TRUE(hold.Admit({Action::ShowAmount, ""}, para));
}

}  // namespace
}  // namespace tillora
