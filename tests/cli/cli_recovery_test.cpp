// Recovery of payments whose outcome the desk never learned, through
// tillora-cli against the real tillora-sandbox, which finds an order only
// the way the protocol names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "sandbox_process.h"
#include "temp_app_dir.h"

namespace tillora {
namespace {

using test::CliRun;

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class CliRecovery : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox_.error().empty()) << sandbox_.error();
        sandbox_.SetService("pay", "ReadTimeoutMs", "3000");
        ASSERT_EQ(Cli({"settings", "set", "UserId=10001", "StoreName=测试小店", "NetPay=G",
                       "NetPaySound=N", "SkAutoPrtBill=N"})
                      .exitCode,
                  0);
    }
    CliRun Cli(const std::vector<std::string>& words) {
        return test::RunCli(sandbox_.appDir(), words);
    }
    // A barcode payment under `order` whose reply is lost after the server
    // handled it: the desk keeps its marker, the server has the outcome.
    void PayWithLostReply(const std::string& order, const std::string& code) {
        ASSERT_EQ(sandbox_.ArmPayFault({{"mode", "drop-after"}, {"command", "BarCode"}}), "OK");
        const CliRun sent = Cli({"barcode", "--amount", "3.00", "--code", code, "--order", order});
        ASSERT_EQ(sent.exitCode, 3) << sent.out << sent.err;
        ASSERT_TRUE(HasMarker(order));
    }
    bool HasMarker(const std::string& order) const {
        return std::filesystem::exists(sandbox_.appDir() + "OnlinePay/BarcodePay_10001" + order +
                                       "++.process");
    }
    std::string Journal() const {
        std::string text;
        for (const auto& entry :
             std::filesystem::directory_iterator(sandbox_.appDir() + "OnlinePay")) {
            if (entry.path().filename().string().starts_with("Settled_")) {
                text += ReadTestFile(entry.path().string());
            }
        }
        return text;
    }

    test::SandboxProcess sandbox_;
};

// The reply never arrived, so the server's number is unknown: recovery names
// the order by its cuid, finds it paid and journals it, even when the log
// cannot be written.
TEST_F(CliRecovery, PaidOrderWhoseReplyWasLostIsFoundAndJournalled) {
    PayWithLostReply("ReVav-10001-20260101090001", "134567890123450000");
    EXPECT_EQ(test::CliValues(Cli({"unsettled", "--journal"}))["journal_count"], "0");
    std::filesystem::remove_all(sandbox_.appDir() + "log");
    std::ofstream(sandbox_.appDir() + "log") << "a file where the log folder belongs";

    const CliRun recovered = Cli({"recover", "--min-age", "0", "--unknown-after", "0"});
    EXPECT_EQ(recovered.exitCode, 0) << recovered.out << recovered.err;
    auto v = test::CliValues(recovered);
    EXPECT_NE(v["result"].find("已付款"), std::string::npos) << recovered.out;
    EXPECT_EQ(v["settled"], "1");
    EXPECT_EQ(v["left"], "0");
    EXPECT_FALSE(HasMarker("ReVav-10001-20260101090001"));
    EXPECT_EQ(CountOf(Journal(), "ReVav-10001-20260101090001\tTS"), 1) << Journal();
    EXPECT_NE(Journal().find("\t3.00\t3.00\tpaid\r\n"), std::string::npos) << Journal();

    const CliRun listed = Cli({"unsettled", "--journal"});
    v = test::CliValues(listed);
    EXPECT_EQ(v["count"], "0");
    EXPECT_EQ(v["journal_count"], "1");
    EXPECT_TRUE(v["journal"].starts_with("ReVav-10001-20260101090001 ")) << listed.out;
}

// The channel setting changed after the payments: recovery asks the endpoint
// each payment went to, cancels the unpaid one and finds the paid one.
TEST_F(CliRecovery, ThePaymentsOwnEndpointIsAskedAfterAChannelChange) {
    PayWithLostReply("ReVav-10001-20260101090002", "134567890123450000");
    const CliRun pending = Cli({"barcode", "--amount", "2.00", "--code", "134567890123453000",
                                "--order", "ReVav-10001-20260101090003"});
    ASSERT_EQ(pending.exitCode, 3) << pending.out << pending.err;
    ASSERT_EQ(Cli({"settings", "set", "NetPay=S"}).exitCode, 0);

    const CliRun recovered = Cli({"recover", "--min-age", "0", "--unknown-after", "0"});
    EXPECT_EQ(recovered.exitCode, 0) << recovered.out << recovered.err;
    EXPECT_NE(recovered.out.find("ReVav-10001-20260101090002 "), std::string::npos);
    EXPECT_EQ(CountOf(recovered.out, " 已付款 3.00 3.00"), 1) << recovered.out;
    EXPECT_EQ(CountOf(recovered.out, " 已撤销"), 1) << recovered.out;
    const std::string log = sandbox_.Log();
    EXPECT_EQ(CountOf(log, "/pay/Saobei.ashx"), 0) << log;
    EXPECT_EQ(CountOf(log, "/pay/WxNativePay.ashx HTTP/1.0 -> Cancel2 TS"), 1) << log;
    EXPECT_NE(Journal().find("ReVav-10001-20260101090003\tTS"), std::string::npos);
    EXPECT_NE(Journal().find("\tcancelled\r\n"), std::string::npos) << Journal();
}

// A bill check that finds an open order of this desk paid settles it; the
// bill's own order number is no server number, so the check names the
// order by its cuid.
TEST_F(CliRecovery, ACheckThatFindsAnOpenOrderPaidSettlesIt) {
    PayWithLostReply("ReVav-10001-20260101090004", "134567890123450000");
    const CliRun checked =
        Cli({"check", "--order", "ReVav-10001-20260101090004", "--amount", "3.00"});
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
    EXPECT_EQ(test::CliValues(checked)["amount"], "3.00");
    EXPECT_FALSE(HasMarker("ReVav-10001-20260101090004"));
    EXPECT_EQ(CountOf(Journal(), "ReVav-10001-20260101090004"), 1) << Journal();
    EXPECT_EQ(test::CliValues(Cli({"recover", "--min-age", "0"}))["left"], "0");
}

// "No such trade" in answer to the BarCode itself is no refusal: the code
// may be charged, so the marker stays and recovery finds the order paid.
TEST_F(CliRecovery, BarcodeAnsweredNoSuchTradeKeepsItsMarker) {
    ASSERT_EQ(sandbox_.ArmPayFault({{"mode", "no-such-trade"}, {"command", "BarCode"}}), "OK");
    const CliRun sent = Cli({"barcode", "--amount", "3.00", "--code", "134567890123450000",
                             "--order", "ReVav-10001-20260101090005"});
    EXPECT_EQ(sent.exitCode, 3) << sent.out << sent.err;
    EXPECT_TRUE(HasMarker("ReVav-10001-20260101090005"));
    const CliRun recovered = Cli({"recover", "--min-age", "0", "--unknown-after", "0"});
    EXPECT_NE(recovered.out.find("已付款"), std::string::npos) << recovered.out;
}

// A second payment under the order number of an open one is refused before
// anything is sent, and the open marker stays as it was.
TEST_F(CliRecovery, AnotherPaymentUnderAnOpenOrderIsRefusedUnsent) {
    const std::vector<std::string> first = {"barcode",
                                            "--amount",
                                            "2.00",
                                            "--code",
                                            "134567890123453000",
                                            "--order",
                                            "ReVav-10001-20260101090006"};
    ASSERT_EQ(Cli(first).exitCode, 3);
    const std::string marker =
        sandbox_.appDir() + "OnlinePay/BarcodePay_10001ReVav-10001-20260101090006++.process";
    const std::string before = ReadTestFile(marker);
    for (const auto& [amount, code] :
         {std::pair{"5.00", "134567890123453000"}, std::pair{"2.00", "134567890123450000"}}) {
        const CliRun other = Cli({"barcode", "--amount", amount, "--code", code, "--order",
                                  "ReVav-10001-20260101090006"});
        EXPECT_EQ(other.exitCode, 1) << other.out << other.err;
        EXPECT_NE(test::CliValues(other)["status"].find("未发送"), std::string::npos) << other.out;
    }
    EXPECT_EQ(ReadTestFile(marker), before);
    EXPECT_EQ(CountOf(sandbox_.Log(), "-> BarCode"), 1) << sandbox_.Log();
    // The same payment sent again is no other payment.
    EXPECT_EQ(Cli(first).exitCode, 3);
}

}  // namespace
}  // namespace tillora
