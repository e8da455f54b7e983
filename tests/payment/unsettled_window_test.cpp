// The "未确认交易" window: what is open on disk, and a round run from it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include "payclient/pay_journal.h"
#include "payclient/pay_marker.h"
#include "payment/unsettled_window.h"
#include "temp_app_dir.h"

namespace tillora {
namespace {

TEST(UnsettledForm, ListsOpenPaymentsAndShowsWhatARoundDid) {
    TempAppDir dir;
    const std::string marker = PayMarkerPath("10001", "ReVav-10001-20240101120000", "");
    ASSERT_EQ(WritePayMarker(marker, {"ActionCmd=BarCode", "dogno=10001",
                                      "dynamicId=134567890123450000", "total=12.50"}),
              "OK");
    // The round "cancels" the order: the marker goes, the result says so.
    UnsettledWindow form([&] {
        RecoveryResult result;
        result.payment = ListUnsettledPayments().at(0);
        result.outcome = RecoveryOutcome::Cancelled;
        RemovePayMarker(marker);
        return std::vector<RecoveryResult>{result};
    });
    // No round has run yet, so the results are empty and the row comes from the marker alone.
    form.ShowPayments({}, ReadUnsettledView());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("未确认交易"));
    EXPECT_EQ(form.LbInfo->text(), QStringLiteral("有 1 笔交易的结果尚未确认。"));
    ASSERT_EQ(form.GridPayments->rowCount(), 1);
    EXPECT_EQ(form.GridPayments->item(0, 0)->text(), "ReVav-10001-20240101120000");
    EXPECT_EQ(form.GridPayments->item(0, 2)->text(), "12.50");
    EXPECT_EQ(form.GridPayments->item(0, 3)->text(), QStringLiteral("未确认"));

    // The spy has to exist before the click, or a quick round could finish unseen. Its wait() runs
    // the event loop, which lets the window handle the result.
    QSignalSpy finished(&form, &UnsettledWindow::RoundFinished);
    form.BtnRecover->click();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
    EXPECT_EQ(form.LbInfo->text(), QStringLiteral("没有未确认的交易。"));
    // The label counts what is still open, now nothing, while the grid keeps a row for the payment
    // the round settled, so the user can see what became of it.
    ASSERT_EQ(form.GridPayments->rowCount(), 1);
    EXPECT_EQ(form.GridPayments->item(0, 3)->text(), QStringLiteral("已撤销"));
    EXPECT_TRUE(form.BtnRecover->isEnabled());
}

// The markers and the journal are read off the UI thread (thousands of
// markers must not freeze the window); the journal's paid payments are listed.
TEST(UnsettledForm, ReadsOffTheUiThreadAndListsTheJournalsPaidPayments) {
    TempAppDir dir;
    for (int i = 0; i < 300; ++i) {
        // Adding to 120000 keeps the suffix at six digits, up to 120299, so each of the 300 orders
        // gets its own marker. The digits need not form a real time of day.
        const std::string order = "ReVav-10001-20240101" + std::to_string(120000 + i);
        ASSERT_EQ(WritePayMarker(PayMarkerPath("10001", order, ""),
                                 {"ActionCmd=BarCode", "dogno=10001",
                                  "dynamicId=134567890123450000", "total=1.00"}),
                  "OK");
    }
    // One paid and one cancelled entry go into the journal. The history grid must show just the
    // paid one, which is why it has a single row below.
    ASSERT_EQ(AppendSettledPayment({"W", "10001", "ReVav-10001-20240101115959", "TS9", "8.00",
                                    "7.50", kSettledPaid, ""},
                                   SystemClock()),
              "OK");
    ASSERT_EQ(AppendSettledPayment({"W", "10001", "ReVav-10001-20240101115958", "", "2.00", "",
                                    kSettledCancelled, ""},
                                   SystemClock()),
              "OK");
    UnsettledWindow form([] { return std::vector<RecoveryResult>{}; });
    QSignalSpy shown(&form, &UnsettledWindow::Shown);
    form.Reload({});
    // Reload has returned with the reading text still up and Shown not yet emitted. The result
    // arrives through the event loop that shown.wait() runs.
    EXPECT_EQ(form.LbInfo->text(), QStringLiteral("正在读取未确认的交易..."));
    EXPECT_EQ(shown.count(), 0);
    ASSERT_TRUE(shown.wait(10000));
    EXPECT_EQ(form.LbInfo->text(), QStringLiteral("有 300 笔交易的结果尚未确认。"));
    ASSERT_EQ(form.GridHistory->rowCount(), 1);
    EXPECT_EQ(form.GridHistory->item(0, 0)->text(), "ReVav-10001-20240101115959");
    // The entry holds 8.00 and 7.50; this column shows the second.
    EXPECT_EQ(form.GridHistory->item(0, 3)->text(), "7.50");
}

}  // namespace
}  // namespace tillora
