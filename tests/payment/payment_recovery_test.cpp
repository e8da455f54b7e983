// Recovery's decisions for one unsettled payment, with a scripted pay server.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fake_pay_steps.h"
#include "local_time_point.h"
#include "payclient/pay_journal.h"
#include "payclient/pay_lock.h"
#include "payclient/pay_marker.h"
#include "payment/payment_recovery.h"
#include "temp_app_dir.h"

namespace tillora {
namespace {

constexpr const char* kOrder = "ReVav-10001-20240101120000";

class ShiftedClock : public Clock {
public:
    explicit ShiftedClock(std::chrono::seconds ahead) : ahead_(ahead) {}
    std::chrono::system_clock::time_point Now() const override {
        return std::chrono::system_clock::now() + ahead_;
    }
    std::int64_t TickMs() const override { return 0; }

private:
    std::chrono::seconds ahead_;
};

std::string WriteMarker() {
    const std::string path = PayMarkerPath("10001", kOrder, "");
    EXPECT_EQ(WritePayMarker(
                  path, {"ActionCmd=BarCode", "sign=x", "xml=y", "body=店-消费", "cuid=revav-...",
                         "dogno=10001", "posno=SK", "dynamicId=134567890123450000",
                         "member=", "store_id=", "subject=店-消费付款", "total=12.50"}),
              "OK");
    return path;
}

TEST(PaymentRecovery, SettlesOnlyWhatTheServerAnswered) {
    using Q = FakePaySteps;
    const struct {
        const char* name;
        std::vector<PayQueryResult> queries;
        std::string cancelStatus;
        int ageSeconds;
        RecoveryOutcome outcome;
        std::vector<std::string> calls;
    } cases[] = {
        {"paid", {Q::Paid("12.50", "12.00")}, "OK", 600, RecoveryOutcome::Paid, {"Query"}},
        {"no answer",
         {Q::Failed("Err:Connection refused")},
         "OK",
         600,
         RecoveryOutcome::Unknown,
         {"Query"}},
        {"unpaid", {Q::NotPaid()}, "OK", 600, RecoveryOutcome::Cancelled, {"Query", "Cancel"}},
        {"paid meanwhile",
         {Q::NotPaid(), Q::Paid("12.50", "12.50")},
         "订单已支付，不能撤销",
         600,
         RecoveryOutcome::Paid,
         {"Query", "Cancel", "Query"}},
        {"cancel unanswered",
         {Q::NotPaid(), Q::NotPaid()},
         "Couldn't connect",
         600,
         RecoveryOutcome::Unknown,
         {"Query", "Cancel", "Query"}},
        {"never reached, old",
         {Q::Failed(kNoSuchTrade), Q::Failed(kNoSuchTrade)},
         kNoSuchTrade,
         3600,
         RecoveryOutcome::NeverReached,
         {"Query", "Cancel", "Query"}},
        {"never reached, not old enough",
         {Q::Failed(kNoSuchTrade), Q::Failed(kNoSuchTrade)},
         kNoSuchTrade,
         600,
         RecoveryOutcome::Unknown,
         {"Query", "Cancel", "Query"}},
        {"too recent", {Q::Paid("12.50", "12.50")}, "OK", 10, RecoveryOutcome::Skipped, {}},
    };
    for (const auto& c : cases) {
        TempAppDir dir;
        const std::string marker = WriteMarker();
        FakePaySteps steps;
        steps.queries.assign(c.queries.begin(), c.queries.end());
        steps.cancelStatus = c.cancelStatus;
        const ShiftedClock clock{std::chrono::seconds(c.ageSeconds)};
        const std::vector<UnsettledPayment> open = ListUnsettledPayments();
        ASSERT_EQ(open.size(), 1u) << c.name;
        EXPECT_EQ(open[0].outTradeNo, kOrder);
        EXPECT_EQ(open[0].dogNo, "10001");
        EXPECT_EQ(open[0].total, "12.50");

        const RecoveryResult result = RecoverPayment(open[0], {.netPay = "G"}, steps, clock);
        EXPECT_EQ(result.outcome, c.outcome) << c.name << ": " << result.detail;
        EXPECT_EQ(steps.calls, c.calls) << c.name;
        const bool settled =
            c.outcome != RecoveryOutcome::Unknown && c.outcome != RecoveryOutcome::Skipped;
        EXPECT_EQ(std::filesystem::exists(marker), !settled) << c.name;
        std::string journal;
        std::string error;
        ReadFileBytes(SettledJournalPath(clock), journal, error);
        // Every settled outcome is journalled, with what it was.
        const std::map<RecoveryOutcome, std::string> line = {
            {RecoveryOutcome::Paid, "\tpaid\r\n"},
            {RecoveryOutcome::Cancelled, "\tcancelled\r\n"},
            {RecoveryOutcome::NeverReached, "\tnever reached\r\n"}};
        EXPECT_EQ(journal.find(kOrder) != std::string::npos, settled) << c.name;
        if (settled) {
            EXPECT_TRUE(journal.ends_with(line.at(c.outcome))) << c.name << journal;
        }
    }
}

TEST(PaymentRecovery, RunningPaymentIsNotTouchedAndAmountMismatchIsSaid) {
    TempAppDir dir;
    const std::string marker = WriteMarker();
    FakePaySteps steps;
    steps.queries = {FakePaySteps::Paid("99.00", "99.00")};
    const ShiftedClock clock{std::chrono::seconds(600)};
    {
        std::string error;
        const PaymentLock running = LockPayment(marker, error);
        ASSERT_TRUE(running) << error;
        const RecoveryResult skipped =
            RecoverPayment(ListUnsettledPayments().at(0), {.netPay = "G"}, steps, clock);
        EXPECT_EQ(skipped.outcome, RecoveryOutcome::Skipped);
        EXPECT_TRUE(steps.calls.empty());
    }
    const RecoveryResult paid =
        RecoverPayment(ListUnsettledPayments().at(0), {.netPay = "G"}, steps, clock);
    EXPECT_EQ(paid.outcome, RecoveryOutcome::Paid);
    EXPECT_NE(paid.detail.find("金额不符：请求 12.50 元，服务器 99.00 元"), std::string::npos)
        << paid.detail;
    EXPECT_TRUE(ListUnsettledPayments().empty());
}

// A payment found paid prints the amount sent, the desk's order number and
// the time the payment started, as the collection's own receipt would.
TEST(PaymentRecovery, ReceiptOfARecoveredPayment) {
    RecoveryResult result;
    result.outcome = RecoveryOutcome::Paid;
    result.payment.customerCode = "134567890123456789";
    result.payment.outTradeNo = "ReVav-10001-20250102030405";
    result.payment.total = "12.50";
    result.payment.startedAt = LocalTimePoint(2025, 1, 2, 3, 4, 5);
    result.received = "12.00";
    EXPECT_EQ(RecoveredReceiptRequest(result),
              (std::vector<std::string>{"SkTypeCn=微信", "SkAmount=12.50",
                                        "SkFlowNo=ReVav-10001-20250102030405",
                                        "SkOperDate=2025/01/02 03:04:05"}));
}

}  // namespace
}  // namespace tillora
