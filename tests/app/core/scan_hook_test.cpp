/*
 * Drives the scan hook with simulated key events and checks what it asks of its host. The fixture
 * owns the clock value and the foreground program's name, and the fake host records each request
 * as a string, so a test can compare both content and order. Digits collect in the key buffer
 * until Enter, which takes the recent ones as a code and, depending on settings and amount,
 * collects, keeps the code for later or does nothing more.
 */
#include "app/core/scan_hook.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "payment/collection_guard.h"
#include "platform/fake/fake_platform.h"

namespace tillora {
namespace {

const std::string kWeChatCode = "134567890123456789";  // 18 digits, "13"
const std::string kAlipayCode = "2512345678901234";    // 16 digits, "25"

class FakeHost final : public ScanHookHost {
public:
    void CancelCustomerCodeDialog() override { calls.push_back("cancel"); }
    void BringMainToFront() override { calls.push_back("front"); }
    void SendFloatingAmount(const std::string& amount) override {
        calls.push_back("pop " + amount);
    }
    void AmountCollected(const std::string& amount) override {
        calls.push_back("collected " + amount);
    }
    bool CollectPayment(const std::string& payType, const std::string& code,
                        const std::string& amount) override {
        calls.push_back("collect " + payType + " " + code + " " + amount);
        // Runs before the throw or return, so a test can act while the hook is still inside its
        // call.
        if (duringCollect) duringCollect();
        if (collectThrows) throw std::runtime_error("broken");
        return collectSucceeds;
    }

    std::vector<std::string> calls;
    bool collectSucceeds = true;
    bool collectThrows = false;
    std::function<void()> duringCollect;
};

class ScanHookTest : public testing::Test {
protected:
    ScanHookTest() {
        para.NetPay = "G";
        para.CurAmount = "12.50";
    }

    // Leaves `tick` unchanged, so the caller must advance time between keys.
    void Press(int virtualKey) {
        hook.ScanHookProc({virtualKey, false}, tick);
        hook.ScanHookProc({virtualKey, true}, tick + 2);
    }
    // Types `digits` `gapMs` apart, then Enter.
    void Scan(const std::string& digits, int gapMs, int firstDigitKey = vk::kDigit0) {
        // `tick` also moves after the last digit, so Enter comes one gap later: at 10 ms the first
        // of 18 digits is 180 ms old by then.
        for (const char digit : digits) {
            Press(firstDigitKey + (digit - '0'));
            tick += gapMs;
        }
        Press(vk::kEnter);
    }

    Settings para;
    FakeHost host;
    std::string foreground = "pos.exe";
    std::int64_t tick = 5'000'000;
    // Declared last because it is built from the members above; the foreground name is read anew
    // at each call, so tests may change it midway.
    ScanHook hook{para, host, "Tillora", [this] { return foreground; }};
};

TEST_F(ScanHookTest, FastScanInAnotherProgramCollectsTheCurrentAmount) {
    Scan(kWeChatCode, 10);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"cancel", "collect W " + kWeChatCode + " 12.50",
                                                    "collected 12.50", "pop 0.00"}));
    EXPECT_FALSE(para.Busy);
    EXPECT_EQ(hook.Buffer().Size(), 0u);
}

TEST_F(ScanHookTest, PayTypeFollowsTheChannel) {
    para.NetPay = "S";
    Scan(kAlipayCode, 10);
    ASSERT_GE(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[1], "collect LA " + kAlipayCode + " 12.50");
}

TEST_F(ScanHookTest, OnlyDigitsOfTheLastSecondMakeTheCode) {
    // 18 digits over 1.7 s: the first ones have left the code window.
    Scan(kWeChatCode, 100);
    // At Enter the digits are 1800 down to 100 ms old, so only the last ten fall within the second
    // and make no code. The cancel request goes out regardless.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"cancel"}));

    // Stale digits before a fast scan do not spoil it.
    Scan("99", 10);
    tick += 1500;
    host.calls.clear();
    Press(vk::kDigit0 + 7);
    // The stray 7 is 1001 + 180 = 1181 ms old at Enter, so it drops out and the 18 scanned digits
    // stand alone.
    tick += 1001;
    Scan(kWeChatCode, 10);
    ASSERT_EQ(host.calls.size(), 4u);
    EXPECT_EQ(host.calls[1], "collect W " + kWeChatCode + " 12.50");
}

TEST(KeyBufferTest, TheCodeWindowIsOneSecondInclusive) {
    for (const int firstDigitAgeMs : {1000, 1001}) {
        KeyBuffer buffer;
        const std::int64_t enter = 10'000;
        buffer.Append(enter - firstDigitAgeMs, kWeChatCode[0]);
        for (std::size_t i = 1; i < kWeChatCode.size(); ++i)
            buffer.Append(enter - 5, kWeChatCode[i]);
        // Taking the code empties the buffer whether or not one was found. At 1001 ms the first
        // digit is lost, and the remaining 17 are still returned, with `found` false.
        const ScannedCode scanned = buffer.TakeScannedCode(enter);
        EXPECT_EQ(scanned.found, firstDigitAgeMs == 1000) << firstDigitAgeMs;
        EXPECT_EQ(scanned.code.size(), firstDigitAgeMs == 1000 ? 18u : 17u);
        EXPECT_EQ(buffer.Size(), 0u);
    }
}

TEST_F(ScanHookTest, KeysTheHookDoesNotTake) {
    Scan(kWeChatCode, 10, vk::kNumpad0);  // numeric keypad digits
    EXPECT_EQ(host.calls, (std::vector<std::string>{"cancel"}));

    host.calls.clear();
    foreground = "tillora";  // this program's own window, any case
    Scan(kWeChatCode, 10);
    EXPECT_TRUE(host.calls.empty());

    foreground = "pos.exe";
    para.Busy = true;
    Scan(kWeChatCode, 10);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(hook.Buffer().Size(), 0u);
}

TEST_F(ScanHookTest, BufferKeepsOnlyTheLastSecond) {
    for (int i = 0; i < 50; ++i) {
        Press(vk::kDigit0 + 1);
        tick += 400;
    }
    // With keys 400 ms apart, only those 0, 400 and 800 ms old fit in a second; old ones must go
    // even though no Enter is pressed.
    EXPECT_LE(hook.Buffer().Size(), 3u);
}

TEST_F(ScanHookTest, ScanFirstWithoutAmountKeepsTheCodeAndBringsTheMainWindow) {
    para.SpyLdType = "P";
    para.CurAmount = "0.00";
    Scan(kWeChatCode, 10);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"cancel", "front"}));
    // The code is stored with the tick of its Enter, separated by a tab; `tick` still has that
    // value because Press does not advance it.
    EXPECT_EQ(para.PendingCode, kWeChatCode + "\t" + std::to_string(tick));
    EXPECT_FALSE(para.Busy);
}

TEST_F(ScanHookTest, NoAmountOutsideScanFirstCollectsNothing) {
    para.CurAmount = "abc";
    Scan(kWeChatCode, 10);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"cancel"}));
    EXPECT_TRUE(para.PendingCode.empty());
}

TEST_F(ScanHookTest, NextAmountAfterAPayment) {
    para.SpyLdType = "G";
    para.SpSkAmt = "5";
    Scan(kWeChatCode, 10);
    // The next amount is the fixed one, passed on as written in the setting, instead of "0.00".
    EXPECT_EQ(host.calls.back(), "pop 5");

    host.calls.clear();
    host.collectSucceeds = false;  // a failed payment keeps the amount for the next scan
    // The amount is still 12.50, since the fake host only records the "pop 5" and does not write
    // it to CurAmount.
    Scan(kWeChatCode, 10);
    EXPECT_EQ(host.calls.back(), "collect W " + kWeChatCode + " 12.50");
}

TEST_F(ScanHookTest, KeysDuringTheCollectionAreIgnoredAndBusyEndsWithIt) {
    host.duringCollect = [this] {
        EXPECT_TRUE(para.Busy);
        Press(vk::kDigit0 + 1);  // arrives through the dialog's event loop
        Press(vk::kEnter);
    };
    host.collectThrows = true;
    EXPECT_THROW(Scan(kWeChatCode, 10), std::runtime_error);
    // Busy must be cleared even when the collection throws; left set, it would make the hook
    // ignore every later scan.
    EXPECT_FALSE(para.Busy);
    EXPECT_EQ(hook.Buffer().Size(), 0u);
    EXPECT_EQ(host.calls.size(), 2u);  // cancel, collect: the nested Enter did nothing
}

TEST_F(ScanHookTest, WhileACollectionRunsAnEnterNeitherCancelsNorCollects) {
    // A named local, so it lasts through the scan. The hook is not handed it and Busy stays false,
    // so a running collection is noticed by other means than Busy.
    const CollectionScope running;
    Scan(kWeChatCode, 10);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(para.Busy);
}

TEST(SyncScanHookTest, FollowsTheSettingAnyNumberOfTimes) {
    FakeKeyboardObserver observer;
    Settings para;
    const KeyboardObserver::KeyCallback onKey = [](const KeyEvent&) {};
    for (const char* setting : {"Y", "Y", "N", "N", "Y"}) {
        para.UseWholeKeyHook = setting;
        EXPECT_EQ(SyncScanHook(para, observer, onKey), "OK");
        EXPECT_EQ(observer.IsRunning(), para.UseWholeKeyHook == "Y");
    }
    // Only the first and the last "Y" start the observer; repeating a setting does not start it
    // again.
    EXPECT_EQ(observer.starts, 2);

    // Stopped first, so that the next sync has to start it and meets the failure, whose text is
    // returned unchanged.
    observer.Stop();
    observer.startStatus = "no display";
    EXPECT_EQ(SyncScanHook(para, observer, onKey), "no display");
}

}  // namespace
}  // namespace tillora
