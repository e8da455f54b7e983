// tillora-cli's pay and account subcommands against the real tillora-sandbox.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_runner.h"
#include "sandbox_process.h"

namespace tillora {
namespace {

using test::CliRun;
using test::RunCli;

// Each test gets its own sandbox, so orders paid in one are not seen by another. SetUp saves the
// account and pay channel with the command line itself into the sandbox's directory, where the
// later commands find them.
class CliPay : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a running sandbox each command below would fail for the wrong reason, so the
        // test stops here with the sandbox's own error.
        ASSERT_TRUE(sandbox_.error().empty()) << sandbox_.error();
        ASSERT_EQ(Cli({"settings", "set", "UserId=10001", "UserPass=demo1234", "StoreName=测试小店",
                       "NetPay=G"})
                      .exitCode,
                  0);
    }
    CliRun Cli(const std::vector<std::string>& words) { return RunCli(sandbox_.appDir(), words); }

    test::SandboxProcess sandbox_;
};

// Follows one order through its life: paid, queried, refunded, refused a second refund and listed.
// The steps build on each other and cannot be reordered.
TEST_F(CliPay, BarcodeQueryRefundAndBills) {
    const CliRun paid = Cli({"barcode", "--code", "134567890123451050", "--amount", "12.50",
                             "--order", "ReVav-10001-1"});
    ASSERT_EQ(paid.exitCode, 0) << paid.err;
    auto v = test::CliValues(paid);
    EXPECT_EQ(v["status"], "OK");
    EXPECT_EQ(v["paid"], "y");
    // The amount received differs from the 12.50 charged, so mixing up the two fields would show
    // here and in the query.
    EXPECT_EQ(v["received"], "12.00");
    EXPECT_EQ(v["order"], "ReVav-10001-1");
    // The trade number comes from the service and differs from the order number; query and refund
    // need both.
    const std::string tradeNo = v["trade_no"];
    EXPECT_TRUE(tradeNo.starts_with("TS"));
    EXPECT_NE(sandbox_.Log().find("/pay/WxNativePay.ashx"), std::string::npos);

    const CliRun query = Cli({"query", "--order", "ReVav-10001-1", "--trade-no", tradeNo});
    EXPECT_EQ(query.exitCode, 0) << query.err;
    v = test::CliValues(query);
    EXPECT_EQ(v["status"], "OK");
    EXPECT_EQ(v["paid"], "y");
    EXPECT_EQ(v["total_fee"], "12.50");
    EXPECT_EQ(v["received"], "12.00");
    EXPECT_EQ(v["trade_no"], tradeNo);

    // The refund names the full 12.50 and not the 12.00 received.
    const std::vector<std::string> refund = {"refund",     "--order",    "ReVav-10001-1",
                                             "--trade-no", tradeNo,      "--amount",
                                             "12.50",      "--pay-type", "W"};
    EXPECT_EQ(Cli(refund).out, "status=OK\n");
    // Repeating the very same command must fail with the service's text, so a retry cannot pay the
    // money back twice.
    const CliRun again = Cli(refund);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.out, "status=该订单已退款，不能重复退款\n");

    // The wide range holds the order whatever the machine's clock says.
    const CliRun bills =
        Cli({"bills", "--begin", "2000-01-01 00:00:00", "--end", "2099-01-01 00:00:00"});
    ASSERT_EQ(bills.exitCode, 0) << bills.err;
    EXPECT_TRUE(bills.out.starts_with("status=OK\ntotal=1\nrow=")) << bills.out;
    EXPECT_TRUE(bills.out.ends_with("|ReVav-10001-1|22|12.50|打印小票|退单|0\n")) << bills.out;
    // Pages count from zero: page 1 is past the single row, while the total still counts it.
    EXPECT_EQ(Cli({"bills", "--begin", "2000-01-01 00:00:00", "--end", "2099-01-01 00:00:00",
                   "--page", "1"})
                  .out,
              "status=OK\ntotal=1\n");
}

// A payment still waiting for the customer exits with 3, neither success nor failure, so a script
// must not take it for paid or start over. Status is OK because the request itself went through.
TEST_F(CliPay, PendingIsUnconfirmedUntilCancelled) {
    ASSERT_EQ(Cli({"settings", "set", "NetPay=S"}).exitCode, 0);
    const CliRun pending = Cli(
        {"barcode", "--code", "284567890123453000", "--amount", "8", "--order", "ReVav-10001-2"});
    EXPECT_EQ(pending.exitCode, 3);
    auto v = test::CliValues(pending);
    EXPECT_EQ(v["status"], "OK");
    EXPECT_EQ(v["paid"], "n");
    // The warning gives amount and order number for checking by hand; the 8 from the command line
    // appears as 8.00.
    EXPECT_NE(v["warning"].find("¥8.00，订单号 ReVav-10001-2，"), std::string::npos)
        << v["warning"];
    EXPECT_NE(sandbox_.Log().find("/pay/Saobei.ashx"), std::string::npos)
        << "channel S, Alipay: LA";

    const CliRun query =
        Cli({"query", "--order", "ReVav-10001-2", "--trade-no", v["trade_no"], "--pay-type", "LA"});
    // The query also exits with 3 and not 1: no payment found yet does not prove that none will
    // come.
    EXPECT_EQ(query.exitCode, 3);
    EXPECT_EQ(test::CliValues(query)["status"], "没有查找到订单的【支付信息】！");
    EXPECT_EQ(
        Cli({"cancel", "--order", "ReVav-10001-2", "--trade-no", v["trade_no"], "--pay-type", "LA"})
            .out,
        "status=OK\n");
}

// A refusal by the service and a pay code of the wrong form exit with 1. A missing or unreadable
// argument exits with 2, as does the refund, which lacks the --pay-type given in the refund above.
TEST_F(CliPay, FailuresAndUsage) {
    const CliRun refused = Cli(
        {"barcode", "--code", "134567890123454000", "--amount", "1", "--order", "ReVav-10001-3"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(test::CliValues(refused)["status"], "SvrErr:付款码已失效，请顾客刷新付款码后重试");
    EXPECT_EQ(Cli({"barcode", "--code", "99", "--amount", "1"}).exitCode, 1);
    EXPECT_EQ(Cli({"barcode", "--code", "134567890123450000"}).exitCode, 2);
    EXPECT_EQ(Cli({"barcode", "--code", "134567890123450000", "--amount", "x"}).exitCode, 2);
    EXPECT_EQ(Cli({"refund", "--order", "o", "--trade-no", "t", "--amount", "1"}).exitCode, 2);
    EXPECT_EQ(Cli({"bills", "--begin", "a", "--end", "b", "--page", "-1"}).exitCode, 2);
}

// Without options the account saved in SetUp is used.
TEST_F(CliPay, LoginWithStoredOrGivenAccount) {
    const CliRun stored = Cli({"login"});
    EXPECT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_EQ(stored.out, "status=OK\nmessage=登录成功\n");
    const CliRun given =
        Cli({"login", "--user", "SHOP02", "--password", "Shop#02", "--shop", "店"});
    EXPECT_EQ(given.exitCode, 0) << given.err;
    // Only the password is replaced, the user still comes from the settings; on failure the
    // message line stays, empty.
    const CliRun wrong = Cli({"login", "--password", "nope"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.out, "status=账号或密码错误\nmessage=\n");
}

}  // namespace
}  // namespace tillora
