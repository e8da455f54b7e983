// Recovery's decisions for one unsettled payment, with a scripted pay server.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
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

// The tests look for this number in the list of open payments, the journal and the log. The desk
// number 10001 inside it is also the one the markers are written with.
constexpr const char* kOrder = "ReVav-10001-20240101120000";

// Runs a fixed time ahead of the system clock, so a marker written a moment ago looks that many
// seconds old to recovery without any sleeping. TickMs stays at 0, so time measured in ticks does
// not advance.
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

// Counts occurrences, not lines: a line naming the part twice counts twice. The search resumes one
// character after each hit, so overlapping matches count too.
int CountLines(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Puts one open payment on disk and returns its path, so that a test can check later whether the
// marker is still there. A failed write is reported with EXPECT, because ASSERT cannot be used in
// a function that returns a value.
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
    // Each row scripts the server and gives the outcome and the exact calls expected. A cancel
    // that is not answered with OK settles nothing by itself: a second query decides. In "paid
    // meanwhile" the first query says unpaid, the cancel is refused, and the second query finds
    // 12.50 paid, so the result is Paid.
    const struct {
        const char* name;
        std::vector<PayQueryResult> queries;
        // Rows that expect no cancel carry "OK" here as well; a wrongly sent cancel then shows up
        // in the calls and not in an error text.
        std::string cancelStatus;
        // How old the marker looks. At 10 seconds the payment is left alone, at 600 it is queried,
        // and at 3600 an order unknown to the server may be given up as never reached. The same
        // three answers at 600 seconds leave it Unknown.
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
        {"paid, Total_fee no number: paid with a word, never cancelled",
         {PayQueryResult{"n/a", "n/a", "y", "付款金额不是一个合法的数字类型！"}},
         "OK",
         600,
         RecoveryOutcome::Paid,
         {"Query"}},
    };
    for (const auto& c : cases) {
        // A new folder for each row: the Unknown and Skipped rows leave their marker behind, and
        // the next row must find exactly one open payment.
        TempAppDir dir;
        const std::string marker = WriteMarker();
        FakePaySteps steps;
        steps.queries.assign(c.queries.begin(), c.queries.end());
        steps.cancelStatus = c.cancelStatus;
        const ShiftedClock clock{std::chrono::seconds(c.ageSeconds)};
        const std::vector<UnsettledPayment> open = ListUnsettledPayments();
        // An ASSERT, since the lines below index the first element.
        ASSERT_EQ(open.size(), 1u) << c.name;
        EXPECT_EQ(open[0].outTradeNo, kOrder);
        EXPECT_EQ(open[0].dogNo, "10001");
        EXPECT_EQ(open[0].total, "12.50");

        const RecoveryResult result = RecoverPayment(open[0], {.netPay = "G"}, steps, clock);
        EXPECT_EQ(result.outcome, c.outcome) << c.name << ": " << result.detail;
        EXPECT_EQ(steps.calls, c.calls) << c.name;
        // Unknown and Skipped leave the question open, so the marker must stay for a later round.
        // The other outcomes are final and take the marker away.
        const bool settled =
            c.outcome != RecoveryOutcome::Unknown && c.outcome != RecoveryOutcome::Skipped;
        EXPECT_EQ(std::filesystem::exists(marker), !settled) << c.name;
        std::string journal;
        std::string error;
        // The journal's path depends on the clock, so it is asked for with the same shifted clock
        // that recovery used. The return value is not checked, as an unsettled row may have no
        // journal to read; the searches below decide.
        ReadFileBytes(SettledJournalPath(clock), journal, error);
        // Every settled outcome is journalled, with what it was.
        const std::map<RecoveryOutcome, std::string> line = {
            {RecoveryOutcome::Paid, "\tpaid\r\n"},
            {RecoveryOutcome::Cancelled, "\tcancelled\r\n"},
            {RecoveryOutcome::NeverReached, "\tnever reached\r\n"}};
        EXPECT_EQ(journal.find(kOrder) != std::string::npos, settled) << c.name;
        // The map has no entry for Unknown or Skipped, and at() would throw for them.
        if (settled) {
            EXPECT_TRUE(journal.ends_with(line.at(c.outcome))) << c.name << journal;
        }
        // An order the server never knew is archived, never just deleted.
        EXPECT_EQ(std::filesystem::exists(PayFolderPath() + "Archive/" +
                                          std::filesystem::path(marker).filename().string()),
                  c.outcome == RecoveryOutcome::NeverReached)
            << c.name;
    }
}

// The same payment is tried twice, first while its lock is held and then after. The second try
// also shows that a differing amount does not change the outcome: the server's 99.00 against the
// 12.50 asked for is still Paid, and the detail names both sums.
TEST(PaymentRecovery, RunningPaymentIsNotTouchedAndAmountMismatchIsSaid) {
    TempAppDir dir;
    const std::string marker = WriteMarker();
    FakePaySteps steps;
    steps.queries = {FakePaySteps::Paid("99.00", "99.00")};
    const ShiftedClock clock{std::chrono::seconds(600)};
    {
        std::string error;
        // Stands for a payment still running. The lock lasts until the end of this block; the
        // second try below needs it released.
        const PaymentLock running = LockPayment(marker, error);
        ASSERT_TRUE(running) << error;
        // A locked payment is still listed, otherwise at(0) would throw. It is RecoverPayment that
        // leaves it alone.
        const RecoveryResult skipped =
            RecoverPayment(ListUnsettledPayments().at(0), {.netPay = "G"}, steps, clock);
        EXPECT_EQ(skipped.outcome, RecoveryOutcome::Skipped);
        // No call may be made here, and the single scripted answer is still there for the second
        // try.
        EXPECT_TRUE(steps.calls.empty());
    }
    const RecoveryResult paid =
        RecoverPayment(ListUnsettledPayments().at(0), {.netPay = "G"}, steps, clock);
    EXPECT_EQ(paid.outcome, RecoveryOutcome::Paid);
    EXPECT_NE(paid.detail.find("金额不符：请求 12.50 元，服务器 99.00 元"), std::string::npos)
        << paid.detail;
    EXPECT_TRUE(ListUnsettledPayments().empty());
}

// The order is named by the server's number once a reply gave it, else by
// its cuid (never by the desk's own number in "out"), at the endpoint the
// payment went to whatever the channel setting says now.
TEST(PaymentRecovery, NamesTheOrderAndItsEndpointAsThePaymentDid) {
    const struct {
        const char* name;
        // Without a value no info file is written beside the marker, and recovery has to fall back
        // to pay type "W" and no server number.
        std::optional<PayMarkerInfo> info;
        std::string payType;
        std::string serverTradeNo;
    } cases[] = {
        {"reply lost", PayMarkerInfo{"LW", ""}, "LW", ""},
        {"reply named the server number", PayMarkerInfo{"SW", "TS7"}, "SW", "TS7"},
        {"marker of an earlier version", std::nullopt, "W", ""},
    };
    for (const auto& c : cases) {
        TempAppDir dir;
        const std::string marker = WriteMarker();
        if (c.info) {
            ASSERT_EQ(WritePayMarkerInfo(marker, *c.info), "OK");
        }
        FakePaySteps steps;
        steps.queries = {FakePaySteps::NotPaid()};
        const ShiftedClock clock{std::chrono::seconds(600)};
        RecoverPayment(ListUnsettledPayments().at(0), {.netPay = "G"}, steps, clock);
        // An unpaid order is queried and then cancelled. Both calls must name the same pay type,
        // hence the same value twice.
        EXPECT_EQ(steps.payTypes, (std::vector<std::string>{c.payType, c.payType})) << c.name;
        ASSERT_FALSE(steps.queryServerTradeNos.empty()) << c.name;
        EXPECT_EQ(steps.queryServerTradeNos[0], c.serverTradeNo) << c.name;
        // The info file belongs to its marker and has to go with it once the payment is settled.
        EXPECT_FALSE(std::filesystem::exists(PayMarkerInfoPath(marker))) << c.name;
    }
}

// A journal that cannot be written keeps the marker and the payment open:
// nothing reports it settled, and the next round asks again.
TEST(PaymentRecovery, AJournalThatCannotBeWrittenLeavesThePaymentOpen) {
    TempAppDir dir;
    const std::string marker = WriteMarker();
    const ShiftedClock clock{std::chrono::seconds(600)};
    // Opening this path as a file now fails. It must come from the clock handed to RecoverPayment,
    // or the folder could block a different journal.
    std::filesystem::create_directories(SettledJournalPath(clock));  // a folder in its place
    // Both ways of settling are tried, found paid and cancelled. They share one marker: the second
    // pass works only because the first left it in place.
    for (const PayQueryResult& answer :
         {FakePaySteps::Paid("12.50", "12.50"), FakePaySteps::NotPaid()}) {
        FakePaySteps steps;
        steps.queries = {answer};
        const RecoveryResult result =
            RecoverPayment(ListUnsettledPayments().at(0), {.netPay = "G"}, steps, clock);
        EXPECT_EQ(result.outcome, RecoveryOutcome::Unknown) << result.detail;
        EXPECT_NE(result.detail.find("付款标记已保留"), std::string::npos) << result.detail;
        EXPECT_TRUE(std::filesystem::exists(marker));
    }
}

// A round ends: once the server cannot be reached the rest wait, past the
// round's time nothing more is asked, an unanswered marker is logged once a
// day, and a log that cannot be written changes nothing.
TEST(PaymentRecovery, RoundsAreBoundedAndLogLittle) {
    TempAppDir dir;
    WriteMarker();
    const std::string other = PayMarkerPath("10001", "ReVav-10001-20240101120001", "");
    ASSERT_EQ(WritePayMarker(other, {"ActionCmd=BarCode", "dogno=10001",
                                     "dynamicId=134567890123450000", "total=1.00"}),
              "OK");
    const ShiftedClock clock{std::chrono::seconds(600)};
    // The second round meets the same unreachable server on the same day, so it must not add
    // another log line for the order.
    for (int round = 0; round < 2; ++round) {
        FakePaySteps steps;
        steps.queries = {FakePaySteps::Failed("Err:Connection refused")};
        const auto results = RecoverPayments({.netPay = "G"}, steps, clock);
        ASSERT_EQ(results.size(), 2u);
        // Two payments are open but one query is sent: the refused connection ends the asking, and
        // the second payment is reported Unknown without a call.
        EXPECT_EQ(steps.calls, std::vector<std::string>{"Query"});
        EXPECT_EQ(results[1].outcome, RecoveryOutcome::Unknown);
    }
    std::string log;
    std::string error;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("log"))) {
        log += ReadTestFile(entry.path().string());
    }
    EXPECT_EQ(CountLines(log, kOrder), 1) << log;
    // The second order was not asked about, so it may be missing from the log; it just must not be
    // logged once per round.
    EXPECT_LE(CountLines(log, "ReVav-10001-20240101120001"), 1) << log;

    FakePaySteps late;
    RecoveryOptions noTime{.netPay = "G"};
    // A limit of zero is used up at the start. Both payments still get a result, but no call is
    // made.
    noTime.roundLimit = std::chrono::seconds(0);
    EXPECT_EQ(RecoverPayments(noTime, late, clock).size(), 2u);
    EXPECT_TRUE(late.calls.empty());

    // With a plain file in place of the folder no log can be created inside it. Both payments must
    // still be settled as paid.
    std::filesystem::remove_all(dir.File("log"));
    std::ofstream(dir.File("log")) << "a file where the log folder belongs";
    FakePaySteps paid;
    paid.queries = {FakePaySteps::Paid("12.50", "12.50"), FakePaySteps::Paid("1.00", "1.00")};
    const auto results = RecoverPayments({.netPay = "G"}, paid, clock);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].outcome, RecoveryOutcome::Paid);
    EXPECT_EQ(results[1].outcome, RecoveryOutcome::Paid);
    EXPECT_TRUE(ListUnsettledPayments().empty());
}

// Only regular files are markers: a FIFO or a link in OnlinePay is never
// opened, and a huge file is not read.
TEST(PaymentRecovery, OnlyRegularSmallFilesAreMarkers) {
    TempAppDir dir;
    const std::string marker = WriteMarker();
    const std::string folder = PayFolderPath();
#ifndef _WIN32  // FIFOs and unprivileged links are POSIX
    // Opening a FIFO for reading normally blocks until a writer comes, so a listing that opened
    // this one could hang.
    ASSERT_EQ(::mkfifo((folder + "BarcodePay_10001ReVav-10001-1++.process").c_str(), 0600), 0);
    // The link leads to a good marker, so following it would list the same order twice.
    std::filesystem::create_symlink(marker, folder + "BarcodePay_10001ReVav-10001-2++.process");
#endif
    // The copy begins with a valid marker's content and is then grown to 1 GiB (1 << 30 bytes), so
    // it is its size that must keep it out of the list.
    std::filesystem::copy_file(marker, folder + "BarcodePay_10001ReVav-10001-3++.process");
    std::filesystem::resize_file(folder + "BarcodePay_10001ReVav-10001-3++.process",
                                 std::uintmax_t{1} << 30);
    const auto open = ListUnsettledPayments();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].outTradeNo, kOrder);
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
    // Differs from the total on purpose of the check: the receipt must show the 12.50 sent and not
    // the 12.00 received.
    result.received = "12.00";
    EXPECT_EQ(RecoveredReceiptRequest(result),
              (std::vector<std::string>{"SkTypeCn=微信", "SkAmount=12.50",
                                        "SkFlowNo=ReVav-10001-20250102030405",
                                        "SkOperDate=2025/01/02 03:04:05"}));
}

}  // namespace
}  // namespace tillora
