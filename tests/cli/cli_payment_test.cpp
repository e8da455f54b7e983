// tillora-cli's pay, check and refund (the collect operation without windows)
// against the real tillora-sandbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli_runner.h"
#include "sandbox_process.h"
#include "temp_app_dir.h"

namespace tillora {
namespace {

using test::CliRun;

class CliPayment : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox_.error().empty()) << sandbox_.error();
        ASSERT_EQ(Cli({"settings", "set", "UserId=10001", "StoreName=测试小店", "NetPay=G",
                       "NetPaySound=N", "SkAutoPrtBill=N"})
                      .exitCode,
                  0);
    }
    CliRun Cli(const std::vector<std::string>& words) {
        return test::RunCli(sandbox_.appDir(), words);
    }

    test::SandboxProcess sandbox_;
};

TEST_F(CliPayment, PayCheckAndRefund) {
    // Refused orders are not kept, so this one leaves the second free for
    // the next order number.
    const CliRun refused = Cli({"pay", "--amount", "1.00", "--code", "284567890123454000"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(test::CliValues(refused)["status"], "SvrErr:付款码已失效，请顾客刷新付款码后重试");

    const CliRun paid = Cli({"pay", "--amount", "12.50", "--code", "134567890123451050"});
    ASSERT_EQ(paid.exitCode, 0) << paid.err;
    auto v = test::CliValues(paid);
    EXPECT_EQ(v["status"], "OK");
    EXPECT_EQ(v["amount"], "12.50");
    EXPECT_EQ(v["received"], "12.00");
    EXPECT_TRUE(v["order"].starts_with("ReVav-10001-")) << v["order"];
    const std::string tradeNo = v["trade_no"];
    ASSERT_TRUE(tradeNo.starts_with("TS")) << paid.out;

    const CliRun checked = Cli({"check", "--order", tradeNo, "--amount", "1.00"});
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    v = test::CliValues(checked);
    EXPECT_EQ(v["amount"], "12.50");  // the server's total
    EXPECT_EQ(v["trade_no"], tradeNo);
    EXPECT_EQ(v["order"], tradeNo);  // the bill's, not one made for the check

    const std::vector<std::string> refund = {"refund", "--order", tradeNo, "--amount",
                                             "12.50",  "--kind",  "W"};
    v = test::CliValues(Cli(refund));
    EXPECT_EQ(v["status"], "OK");
    EXPECT_EQ(v["order"], tradeNo);
    const CliRun again = Cli(refund);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(test::CliValues(again)["status"], "该订单已退款，不能重复退款");

    EXPECT_EQ(Cli({"refund", "--order", tradeNo, "--amount", "1.00"}).exitCode, 2);
    EXPECT_EQ(Cli({"check", "--order", tradeNo, "--amount", "1.00", "--kind", "X"}).exitCode, 2);
}

TEST_F(CliPayment, UnconfirmedExitsThreeOrIsCancelled) {
    const CliRun open = Cli({"pay", "--amount", "2.00", "--code", "134567890123453000"});
    EXPECT_EQ(open.exitCode, 3) << open.err;
    auto v = test::CliValues(open);
    EXPECT_EQ(v["status"], "unconfirmed");
    EXPECT_TRUE(v["trade_no"].starts_with("TS"));
    EXPECT_NE(open.err.find("正在检查付款信息(5)"), std::string::npos);

    const CliRun cancelled =
        Cli({"pay", "--amount", "2.00", "--code", "134567890123453001", "--cancel-unconfirmed"});
    EXPECT_EQ(cancelled.exitCode, 1) << cancelled.err;
    v = test::CliValues(cancelled);
    EXPECT_EQ(v["status"], "未检测到付款信息，取消操作！");
    const CliRun checked = Cli({"check", "--order", v["trade_no"], "--amount", "2.00"});
    EXPECT_EQ(test::CliValues(checked)["status"], "订单已撤销");
}

// Every file of the program folder's OnlinePay whose name starts with `prefix`.
std::vector<std::string> PayFiles(const std::string& appDir, const std::string& prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(appDir + "/OnlinePay", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    return names;
}

TEST_F(CliPayment, TwoPaymentsInOneSecondAreTwoOrdersEachCharged) {
    CliRun first;
    CliRun second;
    std::thread other([&] {
        first = Cli({"pay", "--amount", "3.00", "--code", "134567890123450000"});
    });
    second = Cli({"pay", "--amount", "4.00", "--code", "134567890123460000"});
    other.join();
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    auto a = test::CliValues(first);
    auto b = test::CliValues(second);
    EXPECT_NE(a["order"], b["order"]);
    EXPECT_NE(a["trade_no"], b["trade_no"]);
    EXPECT_EQ(
        test::CliValues(Cli({"check", "--order", a["trade_no"], "--amount", "3.00"}))["amount"],
        "3.00");
    EXPECT_EQ(
        test::CliValues(Cli({"check", "--order", b["trade_no"], "--amount", "4.00"}))["amount"],
        "4.00");
    // Both are in the day's journal of settled payments, and no marker is left.
    const auto journals = PayFiles(sandbox_.appDir(), "Settled_");
    ASSERT_EQ(journals.size(), 1u);
    const std::string journal = ReadTestFile(sandbox_.appDir() + "/OnlinePay/" + journals.front());
    EXPECT_NE(journal.find(a["order"]), std::string::npos) << journal;
    EXPECT_NE(journal.find(b["order"]), std::string::npos) << journal;
    EXPECT_TRUE(PayFiles(sandbox_.appDir(), "BarcodePay_").empty());
}

TEST_F(CliPayment, PrinterFailureAfterAPaidPaymentIsAWarning) {
    ASSERT_EQ(Cli({"settings", "set", "SkAutoPrtBill=Y", "PrtDrvName=NoSuchPrinter"}).exitCode, 0);
    const CliRun paid = Cli({"pay", "--amount", "6.00", "--code", "134567890123450000"});
    EXPECT_EQ(paid.exitCode, 0) << paid.out << paid.err;
    auto v = test::CliValues(paid);
    EXPECT_EQ(v["status"], "OK");
    EXPECT_EQ(v["received"], "6.00");
    EXPECT_TRUE(v["warning"].starts_with("小票打印失败：")) << paid.out;
}

// The barcode reply never arrives and the server then denies the order: it
// may still be charged, so the payment stays open with its marker.
TEST_F(CliPayment, LostBarcodeReplyThenNoSuchTradeIsUnconfirmed) {
    sandbox_.SetService("pay", "ReadTimeoutMs", "1000");
    const CliRun open = Cli({"pay", "--amount", "2.00", "--code", "134567890123458030"});
    EXPECT_EQ(open.exitCode, 3) << open.out << open.err;
    EXPECT_EQ(test::CliValues(open)["status"], "unconfirmed");
    EXPECT_NE(open.err.find("正在检查付款信息(5)"), std::string::npos) << open.err;
    EXPECT_EQ(PayFiles(sandbox_.appDir(), "BarcodePay_").size(), 1u);

    const CliRun single = Cli({"barcode", "--amount", "2.00", "--code", "134567890123458031"});
    EXPECT_EQ(single.exitCode, 3) << single.out << single.err;
    EXPECT_EQ(test::CliValues(single)["paid"], "n");
}

}  // namespace
}  // namespace tillora
