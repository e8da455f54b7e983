/*
 * Runs CollectPayment against fakes kept in memory. FakeRunner plays the pay command, Recorder
 * takes the voice, receipt and message calls, and FixedClock pins the time so that order numbers
 * and dates can be compared literally. CollectFixture wires them into a CollectEnv and holds the
 * amount and order number that a call reads and may overwrite. A test sets the script fields
 * first, calls Collect, then reads what the fakes kept.
 */
#include <gtest/gtest.h>

#include "local_time_point.h"
#include "payment/collect_payment.h"
#include "payment/payment_code.h"
#include "payment/payment_command.h"
#include "temp_app_dir.h"

namespace tillora {
namespace {

// Stamps in the expectations follow from 09:05:07 on 2026-12-16: the order number ends in
// 20261216090507 and the receipt says 2026/12/16 09:05:07. With hour, minute and second below ten,
// missing zero padding would show.
class FixedClock final : public Clock {
public:
    FixedClock() { now_ = LocalTimePoint(2026, 12, 16, 9, 5, 7); }
    std::chrono::system_clock::time_point Now() const override { return now_; }
    // The tick count stands still, so an elapsed time worked out from it is always zero.
    std::int64_t TickMs() const override { return 0; }

private:
    std::chrono::system_clock::time_point now_;
};

// A runner that answers from a script and keeps what it was given.
class FakeRunner : public PaymentCommandRunner {
public:
    // Anything but exactly "OK" fails the run and is returned as it stands, the empty string
    // included.
    std::string result = "OK";
    std::string amountOut = "12.50";
    // One decimal only, so an announced "12.30" proves that the caller formatted the amount
    // instead of passing this text on.
    std::string receivedOut = "12.3";
    std::string orderOut = "SRV-42";
    std::string warningOut;

    std::string payType, command, amountIn, orderIn;
    PaymentRecord record;
    PayEndpoints urls;
    int runs = 0;

    // amount and orderNo are input and output at once, so their incoming values are saved in
    // amountIn and orderIn before the scripted ones replace them. A failing run returns before it
    // writes to a reference, which leaves the caller's amount and order number as they were.
    std::string RunPaymentCommand(const std::string& type, const std::string& cmd,
                                  const PayEndpoints& table, const PaymentRecord& rec,
                                  std::string& amount, std::string& received, std::string& orderNo,
                                  std::string& warning) override {
        ++runs;
        payType = type;
        command = cmd;
        urls = table;
        record = rec;
        amountIn = amount;
        orderIn = orderNo;
        if (result != "OK") return result;
        amount = amountOut;
        received = receivedOut;
        orderNo = orderOut;
        warning = warningOut;
        return "OK";
    }
};

// One object implements three interfaces, so the order of calls across them can be checked;
// messagesBeforeOutcome depends on that.
struct Recorder : PaymentVoice, PaymentReceipt, PaymentMessages {
    std::vector<std::pair<std::string, std::string>> announced;
    std::vector<std::vector<std::string>> printed;
    std::vector<std::string> shown;
    std::vector<std::string> warned;
    std::string printStatus = "OK";

    void Announce(const std::string& amount, const std::string& key) override {
        announced.emplace_back(amount, key);
    }
    // The request is kept whatever printStatus says, so printed counts attempts and not successful
    // receipts.
    std::string Print(const std::vector<std::string>& request, const Settings&) override {
        printed.push_back(request);
        return printStatus;
    }
    void ShowInfo(const std::string& text) override { shown.push_back(text); }
    void ShowWarning(const std::string& text) override { warned.push_back(text); }
    void ShowOutcome(const CollectOutcome& outcome) override {
        outcomes.push_back(outcome);
        // Adds up the messages already received when an outcome arrives. After a single outcome, 0
        // means the ending came first; one earlier warning would make it 1.
        messagesBeforeOutcome += shown.size() + warned.size();
    }
    std::vector<CollectOutcome> outcomes;
    std::size_t messagesBeforeOutcome = 0;
};

// Sound and automatic printing are on and a printer is named, so a paid barcode with a known code
// kind gives both voice and receipt. Tests switch off one condition at a time from here.
Settings DemoSettings() {
    Settings s;
    s.UserId = "10086";
    s.StoreName = "Demo 小店";
    s.NetPaySound = "Y";
    s.SkAutoPrtBill = "Y";
    s.PrtDrvName = "Receipt";
    return s;
}

// 18 digits starting with 13, which ClassifyPaymentCode takes as WeChat; the code below has 16
// digits starting with 28 and counts as Alipay.
constexpr const char* kWeChatCode = "134567890123456789";
constexpr const char* kAlipayCode = "2845678901234567";

struct CollectFixture {
    TempAppDir dir;  // the order-number state lives in the program folder
    FakeRunner runner;
    Recorder rec;
    FixedClock clock;
    // Must stay below the fakes it is built from, because members are initialised in the order of
    // declaration. The same rec fills three of the roles.
    CollectEnv env{runner, rec, rec, rec, clock};
    std::string amount = "12.50";
    std::string orderNo;

    // Passes the fixture's own amount and orderNo, so a test presets them before the call and
    // finds the results in them afterwards.
    bool Collect(const Settings& settings, const std::string& payType, const std::string& command,
                 const std::string& code) {
        return CollectPayment(settings, payType, command, code, amount, orderNo, env);
    }
};

TEST(CollectPayment, PaysAnnouncesAndPrints) {
    CollectFixture f;
    ASSERT_TRUE(f.Collect(DemoSettings(), "W", "AliBarcodePay", kWeChatCode));
    EXPECT_EQ(f.runner.command, "AliBarcodePay");
    EXPECT_EQ(f.runner.amountIn, "12.50");
    // Joined from the prefix, the UserId 10086 of the settings and the clock's date and time,
    // 20261216 and 090507.
    EXPECT_EQ(f.runner.record.OutTradeNo, "ReVav-10086-20261216090507");
    EXPECT_EQ(f.runner.record.DogNo, "10086");
    EXPECT_EQ(f.runner.record.PosNo, "SK");
    EXPECT_EQ(f.runner.record.ShopName, "Demo 小店");
    EXPECT_EQ(f.runner.record.CustomerCode, kWeChatCode);
    EXPECT_EQ(f.runner.record.BackColor, "6050900");
    EXPECT_EQ(f.runner.record.FontColor, "16777215");
    EXPECT_EQ(f.runner.urls.Urls, BuildPayUrlDef("").Urls);
    std::string server;
    // Both callbacks have to be filled in and agree by default, since a bill check stops when
    // OnPaymentCheck refuses.
    EXPECT_EQ(f.runner.record.OnPaymentCheck("W", "o", server), "OK");
    EXPECT_EQ(f.runner.record.OnPayRecord(1, "W", "o", ""), "OK");

    // The voice speaks the received amount, the receipt shows the order amount.
    EXPECT_EQ(f.rec.announced,
              (std::vector<std::pair<std::string, std::string>>{{"12.30", "wxPay"}}));
    ASSERT_EQ(f.rec.printed.size(), 1u);
    // The lines are compared in order. SkFlowNo is the number the runner returned, not the ReVav
    // number that was sent out.
    EXPECT_EQ(f.rec.printed[0], (std::vector<std::string>{
                                    "SkTypeCn=微信", "SkAmount=12.50", "SkFlowNo=SRV-42",
                                    "SkOperDate=2026/12/16 09:05:07", "SkCommand=AliBarcodePay"}));
    EXPECT_EQ(f.amount, "12.50");
    EXPECT_EQ(f.orderNo, "SRV-42");
    EXPECT_TRUE(f.rec.shown.empty());
}

// The voice needs NetPaySound to be exactly "Y", a barcode payment and a known code kind. The
// receipt needs automatic printing and a printer name, but an unknown kind does not stop it. The
// two are independent, so each row states both results.
TEST(CollectPayment, VoiceAndReceiptRules) {
    struct Case {
        const char* name;
        std::string payType, command, code, sound, autoPrint, printer;
        std::vector<std::pair<std::string, std::string>> announced;
        std::string printedType;  // empty: nothing printed
    };
    // For a barcode payment the printed type comes from the code, for a refund from the pay type:
    // LW gives 微信 and SA gives 支付宝 without any code, while D names neither and gives 未知. A check
    // prints 未知 even when its pay type is W.
    const Case cases[] = {
        {"alipay",
         "A",
         "AliBarcodePay",
         kAlipayCode,
         "Y",
         "Y",
         "P",
         {{"12.30", "aliPay"}},
         "SkTypeCn=支付宝"},
        {"sound off", "W", "AliBarcodePay", kWeChatCode, "N", "Y", "P", {}, "SkTypeCn=微信"},
        {"sound lower-case y",
         "W",
         "AliBarcodePay",
         kWeChatCode,
         "y",
         "Y",
         "P",
         {},
         "SkTypeCn=微信"},
        {"no printer name",
         "W",
         "AliBarcodePay",
         kWeChatCode,
         "Y",
         "Y",
         "",
         {{"12.30", "wxPay"}},
         ""},
        {"auto print off",
         "W",
         "AliBarcodePay",
         kWeChatCode,
         "Y",
         "N",
         "P",
         {{"12.30", "wxPay"}},
         ""},
        {"unknown code kind announces nothing",
         "D",
         "AliBarcodePay",
         "9945678901234567",
         "Y",
         "Y",
         "P",
         {},
         "SkTypeCn=未知"},
        {"check prints unknown type, no voice",
         "W",
         "CheckPay",
         "",
         "Y",
         "Y",
         "P",
         {},
         "SkTypeCn=未知"},
        {"refund kind from pay type W", "LW", "clearpay", "", "Y", "Y", "P", {}, "SkTypeCn=微信"},
        {"refund kind from pay type A", "SA", "ClearPay", "", "Y", "Y", "P", {}, "SkTypeCn=支付宝"},
        {"refund of a D pay type", "D", "ClearPay", "", "Y", "Y", "P", {}, "SkTypeCn=未知"},
    };
    for (const Case& k : cases) {
        // A new fixture for each row keeps the recorded lists down to that row's calls.
        CollectFixture f;
        Settings s = DemoSettings();
        s.NetPaySound = k.sound;
        s.SkAutoPrtBill = k.autoPrint;
        s.PrtDrvName = k.printer;
        EXPECT_TRUE(f.Collect(s, k.payType, k.command, k.code)) << k.name;
        EXPECT_EQ(f.rec.announced, k.announced) << k.name;
        if (k.printedType.empty()) {
            EXPECT_TRUE(f.rec.printed.empty()) << k.name;
        } else {
            // Has to be an ASSERT, because indexing an empty vector below would be undefined
            // behaviour. It leaves the whole test, so later rows do not run after it fails.
            ASSERT_EQ(f.rec.printed.size(), 1u) << k.name;
            EXPECT_EQ(f.rec.printed[0][0], k.printedType) << k.name;
            // A refund's paper is the refund voucher, not a payment's.
            EXPECT_EQ(f.rec.printed[0].back(), "SkCommand=" + std::string(k.command)) << k.name;
        }
    }
}

// The runner's text reaches ShowInfo word for word, SvrErr: prefix included. As the fake leaves
// its references alone on failure, the empty order number also shows that CollectPayment does not
// hand back the ReVav number it generated.
TEST(CollectPayment, FailuresAreShownUnlessEmpty) {
    CollectFixture f;
    f.runner.result = "SvrErr:付款码已失效";
    EXPECT_FALSE(f.Collect(DemoSettings(), "W", "AliBarcodePay", kWeChatCode));
    EXPECT_EQ(f.rec.shown, std::vector<std::string>{"SvrErr:付款码已失效"});
    EXPECT_TRUE(f.rec.announced.empty());
    EXPECT_TRUE(f.rec.printed.empty());
    EXPECT_EQ(f.amount, "12.50");
    EXPECT_EQ(f.orderNo, "");

    // An empty result is still a failure, but there is no text to show. It gets its own fixture
    // because the first one already holds a message.
    CollectFixture quiet;
    quiet.runner.result = "";
    EXPECT_FALSE(quiet.Collect(DemoSettings(), "W", "AliBarcodePay", kWeChatCode));
    EXPECT_TRUE(quiet.rec.shown.empty());
}

// Once the money moved the collection is paid, whatever fails after it.
TEST(CollectPayment, FailuresAfterThePaymentAreWarningsBesideIt) {
    // Each row spoils one thing after a successful run. A printer error is wrapped in a warning
    // text, while the runner's own warning is passed on unchanged. A received amount of "abc"
    // cannot be spoken, so the voice falls back to the order amount 12.50, without a warning.
    const struct {
        const char* name;
        std::string printStatus;
        std::string received;
        std::string runnerWarning;
        std::string spoken;
        std::vector<std::string> warned;
    } cases[] = {
        {"printer",
         "本机未找到打印机驱动(Receipt)",
         "12.3",
         "",
         "12.30",
         {"小票打印失败：本机未找到打印机驱动(Receipt)"}},
        {"unreadable received amount", "OK", "abc", "", "12.50", {}},
        {"runner warning", "OK", "12.5", "付款金额不符", "12.50", {"付款金额不符"}},
    };
    for (const auto& c : cases) {
        CollectFixture f;
        f.rec.printStatus = c.printStatus;
        f.runner.receivedOut = c.received;
        f.runner.warningOut = c.runnerWarning;
        EXPECT_TRUE(f.Collect(DemoSettings(), "W", "AliBarcodePay", kWeChatCode)) << c.name;
        EXPECT_TRUE(f.rec.shown.empty()) << c.name;
        EXPECT_EQ(f.rec.warned, c.warned) << c.name;
        // A failed receipt must not start the payment again, since a second run could charge the
        // customer twice.
        EXPECT_EQ(f.runner.runs, 1) << c.name;
        ASSERT_EQ(f.rec.announced.size(), 1u) << c.name;
        EXPECT_EQ(f.rec.announced[0].first, c.spoken) << c.name;
        EXPECT_EQ(f.orderNo, "SRV-42") << c.name;
        EXPECT_EQ(f.amount, "12.50") << c.name;
    }
}

// The ending of a barcode collection is told once, before any message, with
// what the cashier needs to see of it.
TEST(CollectPayment, TellsHowTheCollectionEnded) {
    using Ending = CollectOutcome::Ending;
    // The result text picks the ending: "OK" is Paid, a SvrErr: prefix in either spelling is
    // Refused, kPaymentUnsettled is Unconfirmed, and the remaining texts here are Failed. A
    // refusal's reason loses the prefix; "svrerr:" then leaves nothing, so a general text takes
    // its place. An empty received amount on a paid row stays empty, so the cashier is not told a
    // guessed figure.
    const struct {
        const char* name;
        std::string result;
        std::string received;
        Ending ending;
        std::string outcomeReceived;
        std::string reason;
    } cases[] = {
        {"paid", "OK", "12.3", Ending::Paid, "12.30", ""},
        {"paid, received unknown", "OK", "", Ending::Paid, "", ""},
        {"refused", "SvrErr:付款码已失效", "", Ending::Refused, "", "付款码已失效"},
        {"refused, no message", "svrerr:", "", Ending::Refused, "", "付款被服务器拒绝"},
        {"unconfirmed", kPaymentUnsettled, "", Ending::Unconfirmed, "", kPaymentUnsettled},
        {"not paid", kNotPaidCancelled, "", Ending::Failed, "", kNotPaidCancelled},
        {"no connection", "连接到服务器失败(refused)", "", Ending::Failed, "",
         "连接到服务器失败(refused)"},
    };
    for (const auto& c : cases) {
        CollectFixture f;
        // Goes in with one decimal. In the failing rows the runner never writes the amount, so the
        // 12.50 expected there proves that CollectPayment formats it.
        f.amount = "12.5";
        f.runner.result = c.result;
        f.runner.receivedOut = c.received;
        f.Collect(DemoSettings(), "A", "AliBarcodePay", kAlipayCode);
        ASSERT_EQ(f.rec.outcomes.size(), 1u) << c.name;
        const CollectOutcome& told = f.rec.outcomes[0];
        EXPECT_EQ(told.ending, c.ending) << c.name;
        EXPECT_EQ(told.kind, kCodeAlipay) << c.name;
        EXPECT_EQ(told.amount, "12.50") << c.name;
        EXPECT_EQ(told.received, c.outcomeReceived) << c.name;
        EXPECT_EQ(told.reason, c.reason) << c.name;
        // The outcome keeps the number generated for this collection, even in the paid rows where
        // orderNo becomes SRV-42.
        EXPECT_EQ(told.outTradeNo, "ReVav-10086-20261216090507") << c.name;
        EXPECT_EQ(f.rec.messagesBeforeOutcome, 0u) << c.name;
    }
}

// An unconfirmed ending says the amount, the order number and where it is
// followed up, instead of leaving the cashier with a bare "not confirmed".
TEST(CollectPayment, UnconfirmedEndingSaysWhatToDo) {
    CollectFixture f;
    f.amount = "8";
    f.runner.result = kPaymentUnsettled;
    EXPECT_FALSE(f.Collect(DemoSettings(), "W", "AliBarcodePay", kWeChatCode));
    ASSERT_EQ(f.rec.shown.size(), 1u);
    // Fragments are searched for instead of the whole text, so the wording around them is free to
    // change. The amount 8 has to appear with two decimals.
    const std::string& shown = f.rec.shown[0];
    EXPECT_NE(shown.find("付款结果未确认"), std::string::npos) << shown;
    EXPECT_NE(shown.find("¥8.00"), std::string::npos) << shown;
    EXPECT_NE(shown.find("ReVav-10086-20261216090507"), std::string::npos) << shown;
    EXPECT_NE(shown.find("“未确认交易”"), std::string::npos) << shown;
}

// Both commands succeed here, so the missing outcome is due to the kind of command and not to a
// failure.
TEST(CollectPayment, BillChecksAndRefundsTellNoCollectionEnding) {
    for (const char* command : {"CheckPay", "ClearPay"}) {
        CollectFixture f;
        f.orderNo = "SRV-7";
        f.Collect(DemoSettings(), "W", command, "");
        EXPECT_TRUE(f.rec.outcomes.empty()) << command;
    }
}

// A refund must name the existing bill: SRV-7 and 3.00 reach the runner unchanged, and the
// customer code stays empty because nothing was scanned.
TEST(CollectPayment, CheckAndRefundPassTheBillsOrderNumber) {
    CollectFixture f;
    f.orderNo = "SRV-7";
    f.amount = "3.00";
    EXPECT_TRUE(f.Collect(DemoSettings(), "A", "ClearPay", ""));
    EXPECT_EQ(f.runner.orderIn, "SRV-7");
    EXPECT_EQ(f.runner.amountIn, "3.00");
    EXPECT_EQ(f.runner.record.CustomerCode, "");
}

}  // namespace
}  // namespace tillora
