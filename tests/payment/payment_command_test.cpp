/*
 * Tests a payment command from preparation to result. PreparePayCommand builds it from the command
 * name, record and amount, ExecutePayCommand runs it against the scripted steps and fills in its
 * results, and FinishPayCommand copies those to the caller's variables. The barcode tests follow a
 * payment through the first request, up to five queries, the check dialog and the closing record.
 * The others cover bill checks, refunds and unknown commands.
 */
#include <gtest/gtest.h>

#include "comma_locale.h"
#include "fake_pay_steps.h"
#include "payment/payment_command.h"

namespace tillora {
namespace {

// Sets no callbacks; a test that needs one assigns it to TranPara between preparing and executing.
// The ReVav- start of the order number matters, because a check drops the server number for an
// order number like "X-1".
PaymentRecord Record() {
    PaymentRecord record;
    record.DogNo = "10086";
    record.PosNo = "SK";
    record.CustomerCode = "134567890123456789";
    record.OutTradeNo = "ReVav-10086-20261216120000";
    return record;
}

struct RunnerFixture {
    FakePaySteps steps;
    RecordingWaiter waiter;
    ScriptedHost host;

    // Stops before FinishPayCommand, so tests read the results from the returned command. The
    // fakes go on recording if the same fixture runs twice.
    PaymentCommand Run(const std::string& command, const std::string& amount,
                       const std::string& orderNo = "") {
        PaymentCommand c =
            PreparePayCommand("W", command, PayEndpoints{}, Record(), amount, orderNo);
        ExecutePayCommand(c, steps, waiter, host);
        return c;
    }
};

// The server number is present only with status "OK", so an SRV-0 in a later query must come from
// an accepted request. "OK" with paid "n" means accepted but not yet paid.
PayBarCodeResult BarCodeReply(const std::string& status, const std::string& paid,
                              const std::string& received = "12.50") {
    PayBarCodeResult reply;
    reply.serverTradeNo = status == "OK" ? "SRV-0" : "";
    reply.paid = paid;
    reply.receiptAmount = received;
    reply.status = status;
    return reply;
}

// requestSent is what keeps the command from polling: with no request out, there is no payment to
// look for.
PayBarCodeResult NotSent(const std::string& status) {
    PayBarCodeResult reply = BarCodeReply(status, "n");
    reply.requestSent = false;
    return reply;
}

TEST(BarcodePay, OnlyPlainAmountsOfOneFenOrMoreGoOutWellFormed) {
    // Several of these would get through a general number parser: strtod accepts nan, inf, 1e3,
    // 0x10 and a leading blank. 0.009 is a plain number but less than one fen, 0.01 yuan. The
    // empty call list shows that the check comes before any request.
    for (const char* amount :
         {"0.00", "0.009", "abc", "", "nan", "inf", "1e3", "0x10", "-5", "12,50", " 5"}) {
        RunnerFixture f;
        const PaymentCommand c = f.Run("AliBarcodePay", amount);
        EXPECT_EQ(c.ResultText, kAmountTooSmall) << amount;
        EXPECT_TRUE(f.steps.calls.empty()) << amount;
    }
    // The first element spells out std::pair because the element type is deduced from it; the bare
    // braces after it could not supply one.
    for (const auto& [typed, sent] : {std::pair{"7.", "7.00"}, {"0.5", "0.50"}, {"12", "12.00"}}) {
        RunnerFixture f;
        f.steps.barCode = BarCodeReply("OK", "y", "0");
        EXPECT_EQ(f.Run("AliBarcodePay", typed).ResultText, "OK") << typed;
        EXPECT_EQ(f.steps.barCodeTotal, sent) << typed;
    }
}

// The first reply chooses the path. Paid, refused with SvrErr: or never sent ends the command
// after one call; any other reply leads to polling, and five passes without an answer lead to the
// check dialog.
TEST(BarcodePay, DecisionTable) {
    struct Case {
        const char* name;
        PayBarCodeResult barCode;
        std::vector<PayQueryResult> queries;
        // Not used in rows without a dialog. Where such a row says Paid, a dialog opened by
        // mistake would turn the result into "OK" and fail the row.
        CheckDialogResult check;
        std::string result;
        std::vector<std::string> calls;
        int checkDialogs;
        // Compared only in rows whose result is "OK", so the empty strings in failing rows are not
        // checked.
        std::string amount;
        std::string received;
    };
    // Neither "OK" nor a SvrErr: refusal, so the reply counts as lost: the customer may have paid,
    // and only queries can tell.
    const std::string transport =
        "连接到服务器出错，请检查网络状况或稍后再试！\r\n错误信息(timeout)";
    const std::vector<std::string> fivePolls = {"BarCode", "Query", "Query",
                                                "Query",   "Query", "Query"};
    // For rows where the dialog settles the payment, as paid or as cancelled. An unsettled one
    // must end without SettleMarker so that it stays open.
    std::vector<std::string> fivePollsThenMarker = fivePolls;
    fivePollsThenMarker.push_back("SettleMarker");
    // "系统无此笔交易" weighs differently by path. After an accepted request it ends polling at the
    // second query with that text as the result. After a lost reply it proves nothing yet, so
    // polling goes on and may still find the payment, or ends unsettled.
    const Case cases[] = {
        {"paid at once",
         BarCodeReply("OK", "y", "12.00"),
         {},
         CheckDialogResult::Cancelled,
         "OK",
         {"BarCode"},
         0,
         "12.50",
         "12.00"},
        {"refused",
         BarCodeReply("SvrErr:付款码已失效", "n"),
         {},
         CheckDialogResult::Cancelled,
         "SvrErr:付款码已失效",
         {"BarCode"},
         0,
         "",
         ""},
        {"refused, lower case",
         BarCodeReply("svrerr:x", "n"),
         {},
         CheckDialogResult::Cancelled,
         "svrerr:x",
         {"BarCode"},
         0,
         "",
         ""},
        {"transport failure, paid at third query",
         BarCodeReply(transport, "n"),
         {FakePaySteps::Failed("Err:timeout"), FakePaySteps::NotPaid(),
          FakePaySteps::Paid("12.50", "12.40")},
         CheckDialogResult::Cancelled,
         "OK",
         {"BarCode", "Query", "Query", "Query", "SettleMarker"},
         0,
         "12.50",
         "12.40"},
        {"nothing sent: no polling",
         NotSent("付款记录无法写入，付款请求未发送：磁盘已满"),
         {},
         CheckDialogResult::Paid,
         "付款记录无法写入，付款请求未发送：磁盘已满",
         {"BarCode"},
         0,
         "",
         ""},
        {"reply lost, then no such trade: still open, never failed",
         BarCodeReply(transport, "n"),
         {FakePaySteps::Failed("系统无此笔交易"), FakePaySteps::Failed("系统无此笔交易")},
         CheckDialogResult::Unsettled,
         kPaymentUnsettled,
         fivePolls,
         1,
         "",
         ""},
        {"refusal without a reason polls like a lost reply",
         BarCodeReply("支付服务器未说明付款结果", "n"),
         {FakePaySteps::Failed("系统无此笔交易"), FakePaySteps::Paid("12.50", "12.50")},
         CheckDialogResult::Cancelled,
         "OK",
         {"BarCode", "Query", "Query", "SettleMarker"},
         0,
         "12.50",
         "12.50"},
        {"pending, no such trade stops polling",
         BarCodeReply("OK", "n"),
         {FakePaySteps::NotPaid(), FakePaySteps::Failed("系统无此笔交易")},
         CheckDialogResult::Paid,
         "系统无此笔交易",
         {"BarCode", "Query", "Query"},
         0,
         "",
         ""},
        {"five passes, check dialog finds it",
         BarCodeReply("OK", "n"),
         {},
         CheckDialogResult::Paid,
         "OK",
         fivePollsThenMarker,
         1,
         "12.50",
         "12.30"},
        {"five passes, cancelled in check dialog",
         BarCodeReply("OK", "n"),
         {},
         CheckDialogResult::Cancelled,
         kNotPaidCancelled,
         fivePollsThenMarker,
         1,
         "",
         ""},
        {"five passes, check dialog left unsettled",
         BarCodeReply("OK", "n"),
         {},
         CheckDialogResult::Unsettled,
         kPaymentUnsettled,
         fivePolls,
         1,
         "",
         ""},
    };
    for (const Case& k : cases) {
        RunnerFixture f;
        f.steps.barCode = k.barCode;
        f.steps.queries.assign(k.queries.begin(), k.queries.end());
        f.host.checkResult = k.check;
        // The received amount differs from the 12.50 in the barcode reply, so a result of 12.30
        // can only have come from the dialog.
        f.host.checkAmount = "12.50";
        f.host.checkReceived = "12.30";
        const PaymentCommand c = f.Run("AliBarcodePay", "12.50");
        EXPECT_EQ(c.ResultText, k.result) << k.name;
        EXPECT_EQ(f.steps.calls, k.calls) << k.name;
        EXPECT_EQ(f.host.checkDialogs, k.checkDialogs) << k.name;
        if (k.result == "OK") {
            EXPECT_EQ(c.Amount, k.amount) << k.name;
            EXPECT_EQ(c.ReceivedAmount, k.received) << k.name;
        }
    }
}

TEST(BarcodePay, PollingShowsPassesAndWaitsIncreasingly) {
    RunnerFixture f;
    f.steps.barCode = BarCodeReply("OK", "n");
    f.host.checkResult = CheckDialogResult::Cancelled;
    f.Run("AliBarcodePay", "1.00");
    // Each pass waits 500 ms longer than the one before, 7500 ms in all. There is a wait after the
    // fifth query too, before the check dialog opens.
    EXPECT_EQ(f.waiter.waits, (std::vector<int>{500, 1000, 1500, 2000, 2500}));
    EXPECT_EQ(f.host.progress,
              (std::vector<std::string>{"正在检查付款信息(1)", "正在检查付款信息(2)",
                                        "正在检查付款信息(3)", "正在检查付款信息(4)",
                                        "正在检查付款信息(5)"}));
    // Every query names the order by the barcode reply's server number, and
    // the check dialog gets it too.
    EXPECT_EQ(f.steps.queryServerTradeNos, std::vector<std::string>(5, "SRV-0"));
    EXPECT_EQ(f.host.lastTarget.ServerTradeNo, "SRV-0");
    EXPECT_EQ(f.host.lastTarget.OutTradeNo, "ReVav-10086-20261216120000");
    // Cancelled at the server: journalled as such, so it leaves the unsettled list.
    ASSERT_EQ(f.steps.settled.size(), 1u);
    EXPECT_EQ(f.steps.settled[0].outcome, kSettledCancelled);
    EXPECT_EQ(f.steps.settled[0].outTradeNo, "ReVav-10086-20261216120000");
}

TEST(BarcodePay, AfterALostReplyTheFirstQueryWaitsToo) {
    RunnerFixture f;
    f.steps.barCode = BarCodeReply("连接到服务器出错", "n");
    f.steps.queries = {FakePaySteps::NotPaid(), FakePaySteps::Paid("5.00", "5.00")};
    EXPECT_EQ(f.Run("AliBarcodePay", "5.00").ResultText, "OK");
    // One wait comes before the first query, which the accepted path does not have, and the usual
    // one follows it.
    EXPECT_EQ(f.waiter.waits, (std::vector<int>{500, 500}));
}

// However the server reports the amount, the one sent is shown, spoken,
// printed and recorded; anything else is a warning naming both.
TEST(BarcodePay, PaidWithAmountsThatDoNotFitIsPaidWithAWarning) {
    // The amount sent is 12.50 in each row. If the reported total does not match, the received
    // amount reported with it is dropped too and 12.50 is used. 1250 would be the same sum in fen,
    // but it is not converted. A received amount below the total, 12.00, is kept without a
    // warning; 99.00 is above it and is replaced.
    const struct {
        const char* name;
        PayQueryResult reply;
        std::string received;
        std::string warning;
    } cases[] = {
        {"same", FakePaySteps::Paid("12.50", "12.00"), "12.00", ""},
        {"negative", FakePaySteps::Paid("-5", "-5"), "12.50",
         "付款金额不符：发送金额 12.50 元，服务器报告金额 -5 元，请核对该订单！"},
        {"not finite", FakePaySteps::Paid("nan", "nan"), "12.50",
         "付款金额不符：发送金额 12.50 元，服务器报告金额 nan 元，请核对该订单！"},
        {"different", FakePaySteps::Paid("1250", "1250"), "12.50",
         "付款金额不符：发送金额 12.50 元，服务器报告金额 1250 元，请核对该订单！"},
        {"missing",
         {"", "", "y", "节点【Total_fee】不存在!"},
         "12.50",
         "付款金额不符：发送金额 12.50 元，服务器报告金额 （无） 元，请核对该订单！"},
        {"received above the amount", FakePaySteps::Paid("12.50", "99.00"), "12.50",
         "实收金额 99.00 元大于付款金额 12.50 元，请核对该订单！"},
    };
    for (const auto& c : cases) {
        RunnerFixture f;
        f.steps.barCode = BarCodeReply("OK", "n");
        f.steps.queries = {c.reply};
        const PaymentCommand done = f.Run("AliBarcodePay", "12.5");
        EXPECT_EQ(done.ResultText, "OK") << c.name;
        EXPECT_EQ(done.Amount, "12.50") << c.name;
        EXPECT_EQ(done.ReceivedAmount, c.received) << c.name;
        EXPECT_EQ(done.Info, c.warning) << c.name;
        ASSERT_EQ(f.steps.settled.size(), 1u) << c.name;
        // The record must hold the same figures as the command, or the receipt and the journal
        // would disagree.
        EXPECT_EQ(f.steps.settled[0].amount, "12.50") << c.name;
        EXPECT_EQ(f.steps.settled[0].receivedAmount, c.received) << c.name;
    }
}

// Qt sets the C locale from the environment; a decimal comma must change
// nothing: small amounts go out, are confirmed and recorded as sent.
TEST(BarcodePay, ADecimalCommaLocaleChangesNoAmount) {
    // A named object and not a temporary, so the locale lasts from preparing the command to
    // recording the payment.
    const CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale can be made here";
    RunnerFixture f;
    f.steps.barCode = BarCodeReply("OK", "n");
    // With a decimal comma, strtod would stop at the point and read 0.50 as 0, less than one fen,
    // and printf would write 0,50. Amounts below one yuan show such a slip most clearly.
    f.steps.queries = {FakePaySteps::Paid("0.50", "0.40")};
    const PaymentCommand c = f.Run("AliBarcodePay", "0.5");
    EXPECT_EQ(c.ResultText, "OK");
    EXPECT_EQ(f.steps.barCodeTotal, "0.50");
    EXPECT_EQ(c.Amount, "0.50");
    EXPECT_EQ(c.ReceivedAmount, "0.40");
    EXPECT_EQ(c.Info, "");
}

TEST(BarcodePay, ARecordThatCannotBeWrittenIsAWarningNotAFailure) {
    RunnerFixture f;
    f.steps.barCode = BarCodeReply("OK", "n");
    f.steps.queries = {FakePaySteps::Paid("5.00", "5.00")};
    // The customer has paid by the time the record is written. Were this text the result, the
    // cashier would take the payment as failed and might collect again, so it goes to Info.
    f.steps.settleStatus = "付款记录无法写入，付款标记已保留：磁盘已满";
    const PaymentCommand c = f.Run("AliBarcodePay", "5.00");
    EXPECT_EQ(c.ResultText, "OK");
    EXPECT_EQ(c.Info, "付款记录无法写入，付款标记已保留：磁盘已满");
}

TEST(BarcodePay, PaidAtSecondQueryWaitsOnlyAfterTheFirst) {
    RunnerFixture f;
    f.steps.barCode = BarCodeReply("OK", "n");
    f.steps.queries = {FakePaySteps::NotPaid(), FakePaySteps::Paid("5.00", "5.00")};
    EXPECT_EQ(f.Run("AliBarcodePay", "5.00").ResultText, "OK");
    // After an accepted request the first query runs at once, so the one wait lies between the two
    // queries.
    EXPECT_EQ(f.waiter.waits, std::vector<int>{500});
}

TEST(BarcodePay, PaidFlagConfirmsEvenWhenTheReplyLacksItsAmounts) {
    RunnerFixture f;
    f.steps.barCode = BarCodeReply("OK", "n");
    // The status is an error text and both amounts are empty, yet the flag "y" settles it. The
    // 9.90 that was sent then stands for both amounts.
    f.steps.queries = {{"", "", "y", "节点【Total_fee】不存在!"}};
    const PaymentCommand c = f.Run("AliBarcodePay", "9.90");
    EXPECT_EQ(c.ResultText, "OK");
    EXPECT_EQ(c.Amount, "9.90");
    EXPECT_EQ(c.ReceivedAmount, "9.90");
    EXPECT_EQ(f.steps.calls.back(), "SettleMarker");
}

TEST(CheckPay, QueriesTheBillAndReturnsServerAmounts) {
    RunnerFixture f;
    f.steps.queries = {FakePaySteps::Paid("8.80", "8.00")};
    std::string checkedOrder;
    // The command name is matched without regard to case. The 1.00 passed in is only a starting
    // value, which the server's 8.80 replaces.
    PaymentCommand c =
        PreparePayCommand("A", "checkpay", PayEndpoints{}, Record(), "1.00", "SRV-9");
    // Captures a local by reference, so the command must be executed while checkedOrder is still
    // alive. The callback is given the ReVav number, whereas the query uses the server's SRV-9.
    c.TranPara.OnPaymentCheck = [&](const std::string&, const std::string& out, std::string&) {
        checkedOrder = out;
        return std::string("OK");
    };
    ExecutePayCommand(c, f.steps, f.waiter, f.host);
    EXPECT_EQ(c.ResultText, "OK");
    EXPECT_EQ(checkedOrder, "ReVav-10086-20261216120000");
    EXPECT_EQ(f.steps.queryServerTradeNos, std::vector<std::string>{"SRV-9"});
    // info starts as "x" so that the empty value at the end proves it was cleared. orderNo changes
    // from SRV-9 to SRV-1 because the paid query supplied a new server number.
    std::string amount = "1.00", received, orderNo = "SRV-9", info = "x";
    EXPECT_EQ(FinishPayCommand(c, amount, received, orderNo, info), "OK");
    EXPECT_EQ(amount, "8.80");
    EXPECT_EQ(received, "8.00");
    EXPECT_EQ(orderNo, "SRV-1");
    EXPECT_EQ(info, "");
}

TEST(CheckPay, RefusedCallbackOrUnpaidBillFails) {
    RunnerFixture f;
    PaymentCommand c =
        PreparePayCommand("A", "CheckPay", PayEndpoints{}, Record(), "1.00", "SRV-9");
    // A refusal here must come before the server is asked, hence the empty call list.
    c.TranPara.OnPaymentCheck = [](const std::string&, const std::string&, std::string&) {
        return std::string("不允许检查");
    };
    ExecutePayCommand(c, f.steps, f.waiter, f.host);
    EXPECT_EQ(c.ResultText, "不允许检查");
    EXPECT_TRUE(f.steps.calls.empty());

    // Run prepares a new command without the refusing callback, so this one reaches the query. The
    // script is empty and answers "not paid", and that status becomes the result.
    c = f.Run("CheckPay", "1.00", "SRV-9");
    EXPECT_EQ(c.ResultText, "没有查找到订单的【支付信息】！");
    std::string amount = "1.00", received, orderNo = "SRV-9", info;
    EXPECT_EQ(FinishPayCommand(c, amount, received, orderNo, info), c.ResultText);
    EXPECT_EQ(amount, "1.00");  // failures change no output
    EXPECT_EQ(orderNo, "SRV-9");
}

TEST(ClearPay, RefundsThenTellsTheRecordCallback) {
    RunnerFixture f;
    PaymentCommand c =
        PreparePayCommand("A", "ClearPay", PayEndpoints{}, Record(), "3.00", "SRV-7");
    std::vector<std::string> told;
    // Told only after a successful refund. Its server number is empty, although the refund request
    // itself carried SRV-7.
    c.TranPara.OnPayRecord = [&](int kind, const std::string& payType, const std::string& out,
                                 const std::string& server) {
        told = {std::to_string(kind), payType, out, server};
        return std::string("OK");
    };
    ExecutePayCommand(c, f.steps, f.waiter, f.host);
    EXPECT_EQ(c.ResultText, "OK");
    EXPECT_EQ(f.steps.refundAmount, "3.00");
    EXPECT_EQ(f.steps.refundServerTradeNo, "SRV-7");
    EXPECT_EQ(told, (std::vector<std::string>{"1", "A", "ReVav-10086-20261216120000", ""}));

    // Second half on the same fixture with the refund refused. The new command needs its own
    // callback, which must stay silent: recording a refund that did not take place would falsify
    // the books.
    f.steps.refundStatus = "该订单已退款，不能重复退款";
    told.clear();
    c = PreparePayCommand("A", "ClearPay", PayEndpoints{}, Record(), "3.00", "SRV-7");
    c.TranPara.OnPayRecord = [&](int, const std::string&, const std::string&, const std::string&) {
        told.push_back("called");
        return std::string("OK");
    };
    ExecutePayCommand(c, f.steps, f.waiter, f.host);
    EXPECT_EQ(c.ResultText, "该订单已退款，不能重复退款");
    EXPECT_TRUE(told.empty());

    // 1e2 would parse as 100, and 3.001 holds a fraction of a fen; both are refused before any
    // server call, with no rounding.
    for (const char* amount : {"nan", "0", "-3", "1e2", "3.001"}) {
        RunnerFixture g;
        EXPECT_EQ(g.Run("ClearPay", amount, "SRV-7").ResultText, kRefundAmountInvalid) << amount;
        EXPECT_TRUE(g.steps.calls.empty()) << amount;
    }
}

TEST(PreparePayCommand, TableOfCommands) {
    // The name is matched in any case, and DoCommand gets one fixed spelling. A barcode payment
    // drops the order number passed in, because the server has yet to assign one.
    const PaymentCommand pay =
        PreparePayCommand("W", "ALIBARCODEPAY", PayEndpoints{}, Record(), "2.00", "ignored");
    EXPECT_EQ(pay.ProgressText, "正在确认付款码数据...");
    EXPECT_EQ(pay.DoCommand, "DO-AliBarcodePay");
    EXPECT_EQ(pay.CustomerCode, "134567890123456789");
    EXPECT_EQ(pay.ServerTradeNo, "");

    PaymentRecord foreign = Record();
    // Not in the ReVav- form: a check then drops the server number "S", while the refund further
    // down keeps it.
    foreign.OutTradeNo = "X-1";
    EXPECT_EQ(PreparePayCommand("W", "CheckPay", PayEndpoints{}, foreign, "", "S").ServerTradeNo,
              "");
    EXPECT_EQ(PreparePayCommand("W", "CheckPay", PayEndpoints{}, Record(), "", "S").ProgressText,
              "正在检查付款数据...");

    const PaymentCommand clear =
        PreparePayCommand("W", "ClearPay", PayEndpoints{}, foreign, "4", "S");
    EXPECT_EQ(clear.ProgressText, "正在撤消付款数据...");
    EXPECT_EQ(clear.ServerTradeNo, "S");
    // Preparing keeps the amount as typed, so 4 has not become 4.00 here.
    EXPECT_EQ(clear.Amount, "4");
    EXPECT_EQ(clear.OutTradeNo, "X-1");

    // Unknown command: nothing runs and it succeeds with empty outputs.
    RunnerFixture f;
    PaymentCommand other = PreparePayCommand("W", "Other", PayEndpoints{}, Record(), "4", "S");
    EXPECT_EQ(other.ProgressText, "正在下载...");
    ExecutePayCommand(other, f.steps, f.waiter, f.host);
    // The outputs start with text in them, so the joined string below is empty only if
    // FinishPayCommand cleared all four.
    std::string amount = "4", received = "r", orderNo = "S", info = "i";
    EXPECT_EQ(FinishPayCommand(other, amount, received, orderNo, info), "OK");
    EXPECT_EQ(amount + received + orderNo + info, "");
    EXPECT_TRUE(f.steps.calls.empty());
}

}  // namespace
}  // namespace tillora
