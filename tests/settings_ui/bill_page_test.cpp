// The bill page against an in-memory account server.
#include <QLabel>
#include <QTest>
#include <memory>
#include <mutex>

#include "settings_ui/bill_grid.h"
#include "settings_ui/grid_pager.h"
#include "settings_ui/settings_controls.h"
#include "settings_window_fixture.h"
#include "widgets/flat_button.h"

namespace tillora {
namespace {

// The in-memory account server; shared with the window's worker threads,
// which may outlive a test.
struct BillServer {
    std::vector<BillRow> rows;
    // Page holds this for its whole run; a test that changes a field once the window is open takes
    // it too.
    std::mutex mutex;
    std::string failure;    // the status every request answers, when set
    int claimedTotal = -1;  // the total the server claims, when set

    // `page` gets the rows of one page, while the count covers all rows. It is emptied before the
    // failure check, so a failed request leaves no earlier rows in it. With 13 rows and a size of
    // 10, index 1 gives rows 10 to 12 and a count of 13.
    FlowListResult Page(std::vector<BillRow>& page, int index, int size) {
        std::lock_guard lock(mutex);
        page.clear();
        if (!failure.empty()) return {failure, 0};
        for (int i = index * size; i < (index + 1) * size && i < int(rows.size()); ++i) {
            page.push_back(rows[static_cast<std::size_t>(i)]);
        }
        return {"OK", claimedTotal >= 0 ? claimedTotal : static_cast<int>(rows.size())};
    }
};

// SetUp only prepares the account and the services; the window opens in Query, so a test can still
// change the rows or the claimed total before the first request.
class BillPage : public SettingsWindowFixture {
protected:
    void SetUp() override {
        SettingsWindowFixture::SetUp();
        para_.UserId = "10001";
        para_.UserPass = "demo1234";
        para_.LoginUserId = "10001";
        para_.NetPay = "G";
        for (int i = 0; i < 13; ++i) {
            // Row 0 gets status 0 and counts as unconfirmed, the other twelve get 12. The fourth
            // value is 0 for rows 0, 3, 6, 9 and 12 and 1 for the other eight, which the channel
            // filter tells apart.
            server_->rows.push_back(BillRowFromRecord("2026-12-17 10:00:00",
                                                      "T" + std::to_string(i), i == 0 ? 0 : 12,
                                                      i % 3 == 0 ? 0 : 1, 1.5));
        }
        // Captures the shared pointer by value, not `this`, so a worker thread that runs on after
        // the test still has a live server. The three strings are ignored: pages are cut from the
        // full list, and narrowing it is left to the window.
        services_.getFlowList = [server = server_](std::vector<BillRow>& rows, const std::string&,
                                                   const std::string&, const std::string&,
                                                   int index, int size) {
            return server->Page(rows, index, size);
        };
        services_.collectPayment = [this](const std::string& payType, const std::string& command,
                                          const std::string& code, std::string& amount,
                                          std::string& orderNo) {
            collects_.push_back(payType + " " + command + " [" + code + "] " + amount + " " +
                                orderNo);
            return true;
        };
    }

    // ASSERT needs a void function, so a time-out here is recorded with EXPECT and the test goes
    // on.
    SettingsWindow& Query() {
        SettingsWindow& window = Open(true);
        window.BtnSaaSMain->click();
        EXPECT_TRUE(WaitIdle());
        return window;
    }

    // visualRect gives viewport coordinates, so the mouse events have to go to the grid's
    // viewport, not to the grid.
    QPoint CellCentre(SettingsWindow& window, int row, int column) {
        return window.dgPayHis->visualRect(window.dgPayHis->model()->index(row, column)).center();
    }

    std::shared_ptr<BillServer> server_ = std::make_shared<BillServer>();
    std::vector<std::string> collects_;
};

TEST_F(BillPage, DoubleClickOnTheActionCellChecksOnce) {
    SettingsWindow& window = Query();
    ASSERT_EQ(window.dgPayHis->model()->rowCount(), 10);
    EXPECT_EQ(window.dgPayHis->model()->index(0, 5).data().toString(), "检查");
    // What a window system delivers for a double click: a click, then a
    // second press with its double-click event, and a release.
    QWidget* cells = window.dgPayHis->viewport();
    const QPoint cell = CellCentre(window, 0, BillTable::doReturn);
    QTest::mouseClick(cells, Qt::LeftButton, {}, cell);
    QTest::mousePress(cells, Qt::LeftButton, {}, cell);
    QTest::mouseDClick(cells, Qt::LeftButton, {}, cell);
    QTest::mouseRelease(cells, Qt::LeftButton, {}, cell);
    ASSERT_TRUE(WaitIdle());
    // Comparing the whole list proves that the second press and the double-click event started no
    // further check.
    EXPECT_EQ(collects_, std::vector<std::string>{"W CheckPay [] 1.5 T0"});
    EXPECT_EQ(messages_, std::vector<std::string>{"付款信息检查成功！"});
}

TEST_F(BillPage, RefundAsksFirstAndRefundedRowsDoNothing) {
    server_->rows[1].iStatus = 11;
    server_->rows[2].iStatus = 22;
    SettingsWindow& window = Query();
    confirmAnswer_ = false;
    window.dgPayHisCellClick(1, BillTable::doReturn);
    EXPECT_TRUE(collects_.empty());
    confirmAnswer_ = true;
    window.dgPayHisCellClick(1, BillTable::doReturn);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(collects_, std::vector<std::string>{"A ClearPay [] 1.5 T1"});
    // messages_ is not cleared between the two attempts, so front() is the question of the
    // declined one and back() the result of the accepted one.
    EXPECT_EQ(messages_.front(), "confirm: 确定要退单吗？\n退款金额 1.50 元，订单号 T1");
    EXPECT_EQ(messages_.back(), "退款成功！");
    messages_.clear();
    window.dgPayHisCellClick(2, BillTable::doReturn);
    window.dgPayHisCellClick(2, BillTable::doPrint);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(collects_.size(), 1u);
}

TEST_F(BillPage, PagingKeepsCountsAndTheFilterShowsOneChannel) {
    SettingsWindow& window = Query();
    GridPager* pager = window.Pager();
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->objectName(), "PnPage0_dgPayHis");
    EXPECT_EQ(pager->Next()->objectName(), "PgNext0_PnPage0_dgPayHis");
    EXPECT_EQ(pager->RecInfo()->text(), "记录<13>条");
    pager->Last()->click();
    EXPECT_TRUE(window.RequestRunning());
    EXPECT_FALSE(pager->Last()->isEnabled());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(pager->CurrPage()->text(), "第<2/2>页");
    EXPECT_EQ(window.dgPayHis->model()->rowCount(), 3);
    // The totals arrive apart from the page, so WaitIdle is not enough and the label is polled.
    // Twelve rows of 1.50 make 18.00; row 0 stands alone as unconfirmed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.LbTotals->text().contains("实收"); }, 5000));
    EXPECT_EQ(window.LbTotals->text().toStdString(),
              "合计 12笔 18.00元  退款 0笔 0.00元  净收 18.00元  实收 18.00元  未确认 1笔 1.50元");

    // The filter covers the whole range, not only the page at hand: all
    // eight WeChat Pay bills, and totals of that channel.
    window.eBillType->SetKey("1");
    window.BtnSaaSMain->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(pager->RecInfo()->text(), "记录<8>条");
    EXPECT_EQ(pager->CurrPage()->text(), "第<1/1>页");
    EXPECT_EQ(window.dgPayHis->model()->rowCount(), 8);
    EXPECT_FALSE(pager->Pages()->isEnabled());
    // Eight rows of 1.50 make 12.00. Row 0 belongs to the other channel, so the unconfirmed count
    // drops to 0.
    EXPECT_EQ(window.LbTotals->text().toStdString(),
              "合计 8笔 12.00元  退款 0笔 0.00元  净收 12.00元  实收 12.00元  未确认 0笔 0.00元");
}

// A count no shop can have would make a bar of millions of pages: refused.
TEST_F(BillPage, ACountThatCannotBeRealIsRefused) {
    server_->claimedTotal = 2147483647;
    SettingsWindow& window = Query();
    EXPECT_EQ(messages_, std::vector<std::string>{
                             "服务器报告的账单记录数（2147483647）超出可读取的范围（最多 100000 "
                             "条），请缩小查询时间范围"});
    EXPECT_EQ(window.Pager(), nullptr);
    EXPECT_EQ(window.dgPayHis->model()->rowCount(), 0);
}

TEST_F(BillPage, FailedPageTurnReportsAndEnablesTheBarAgain) {
    SettingsWindow& window = Query();
    // Waits for the totals first, so that the failure set below meets the page turn and not a
    // totals request still under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.LbTotals->text().contains("笔"); }, 5000));
    {
        // The block ends before the click because Page locks the same mutex on a worker thread.
        std::lock_guard lock(server_->mutex);
        server_->failure = "数据访问失败";
    }
    window.Pager()->Next()->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(messages_, std::vector<std::string>{"error: 数据访问失败"});
    EXPECT_TRUE(window.Pager()->Next()->isEnabled());
    // The page shown is still the first: a failed turn does not move the position.
    EXPECT_EQ(window.Pager()->CurrPage()->text(), "第<1/2>页");
}

}  // namespace
}  // namespace tillora
