// The bill page against the real tillora-sandbox (HTTPS), with 25 payments
// made by tillora-cli pay, refunds and checks through the collect operation
// and a reprint on a private CUPS queue.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <regex>
#include <thread>

#include "app/app_data.h"
#include "cli_runner.h"
#include "config/service_config.h"
#include "cups_server.h"
#include "print/receipt_printer.h"
#include "sandbox_process.h"
#include "settings/settings_file.h"
#include "settings_ui/bill_grid.h"
#include "settings_ui/bill_rules.h"
#include "settings_ui/grid_pager.h"
#include "settings_ui/settings_controls.h"
#include "settings_ui/settings_window.h"
#include "tests/util/temp_app_dir.h"
#include "util/app_path.h"
#include "widgets/flat_button.h"

namespace tillora {
namespace {

// CupsServer creates the queue under this name and Prepare stores it as the receipt printer, so
// both have to use the constant.
const char kQueue[] = "tillora-receipt";
// With the first two codes Prepare expects tillora-cli pay to exit with 0, with the pending one to
// exit with 3.
const char kWeChatPaid[] = "134567890123450000";
const char kAlipayPaid[] = "2845678901234560000";
const char kWeChatPending[] = "134567890123452999";

// The order number has one-second resolution: one payment per second.
void NextSecond() {
    // Waits for the second to change, not for a full second, so a call takes about a second at
    // most; 25 payments still need some 24 seconds.
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    while (QDateTime::currentSecsSinceEpoch() == second) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Changes the sandbox's database directly, beside the running server. ASSERT leaves only this
// helper, so after a failed open the calling test still goes on.
void RunSql(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The first column of the first row of a query, as text.
std::string SqlText(const std::string& dbPath, const std::string& sql) {
    // The result stays empty when the open or the statement fails, when there is no row and when
    // the value is NULL. Callers that search for the result have to rule out the empty string
    // first.
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open(dbPath.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0)) {
            // The text belongs to the statement and is gone after sqlite3_finalize, so it is
            // copied here.
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        // Finalizing comes before closing, since sqlite3_close refuses a connection with open
        // statements. A statement that failed to prepare is null, which sqlite3_finalize accepts.
        sqlite3_finalize(statement);
    }
    // Runs after a failed open too: SQLite usually hands out a handle even then, and it has to be
    // released.
    sqlite3_close(db);
    return text;
}

// "N笔 X.XX" of the account's orders of today that match `where`, read
// straight from the sandbox's own database.
std::string CountAndSum(const std::string& dbPath, const std::string& where) {
    // SUM over no rows is NULL, hence the COALESCE: no match reads as \"0笔 0.00\". `where` is
    // appended as it stands after an AND, so a condition with OR at its top level needs its own
    // brackets, or it would step around the account and day limits.
    return SqlText(
        dbPath,
        "SELECT COUNT(*) || '笔 ' || printf('%.2f', COALESCE(SUM(CAST(total AS REAL)), 0))"
        " FROM orders WHERE dogno = '10001' AND created_at >= date('now', 'localtime')"
        " AND " +
            where);
}

// Runs the settings window in the test process against a sandbox process of its own, with the CLI
// working on the same app directory. A test calls Prepare first, since window_ is null until then,
// and wraps it in ASSERT_NO_FATAL_FAILURE, because an ASSERT inside Prepare ends only Prepare.
class BillSandbox : public testing::Test {
protected:
    // `payments` payments by tillora-cli pay (the 25th stays pending), then
    // the window on the bill page.
    void Prepare(int payments) {
        ASSERT_EQ(sandbox_.error(), "");
        const std::string dir = sandbox_.appDir();
        // Stored through the CLI, so that the payments below and the window later read the same
        // settings.
        ASSERT_EQ(
            test::RunCli(dir, {"settings", "set", "UserId=10001", "UserPass=demo1234", "NetPay=G",
                               "NetPaySound=N", "SkAutoPrtBill=N", "KeyTimeOut=50"})
                .exitCode,
            0);
        for (int i = 0; i < payments; ++i) {
            NextSecond();
            // The pending case is tested first because 24 is a multiple of 3 as well. Of payments
            // 0 to 23, the eight multiples of 3 go to Alipay and the other sixteen to WeChat Pay.
            const std::string code = i == 24      ? kWeChatPending
                                     : i % 3 == 0 ? kAlipayPaid
                                                  : kWeChatPaid;
            // The amounts run from 1.50 to 25.50 without a repeat, so the tests can tell a bill by
            // its amount.
            const std::string amount = std::to_string(i + 1) + ".50";
            const int exitCode =
                test::RunCli(dir, {"pay", "--amount", amount, "--code", code}).exitCode;
            ASSERT_EQ(exitCode, i == 24 ? 3 : 0) << "payment " << i;
        }
        // The test process takes over the sandbox's directory before the service configuration is
        // read again; otherwise the reload would not look there.
        SetAppPath(dir);
        ReloadCurrentServiceConfig();
        ASSERT_EQ(CurrentServiceConfig().status, "OK");
        ASSERT_EQ(LoadSettings("", dataModule_.SettingsRecord), "OK");
        // Filled in after loading, which would overwrite them, and before the services are built
        // from the record.
        dataModule_.SettingsRecord.LoginUserId = "10001";
        dataModule_.SettingsRecord.PrtDrvName = kQueue;
        dataModule_.SettingsRecord.PrtDrvPaperSize = "80";
        dataModule_.SettingsRecord.PrtFooterCnt = "1";

        // The default services stay in place for the bill requests, so these go to the real
        // sandbox. Replaced are the collect operation, which goes through this fixture's AppData,
        // and the dialogs, which would wait for a user.
        SettingsWindowServices services = DefaultSettingsWindowServices(dataModule_.SettingsRecord);
        services.collectPayment = [this](const std::string& payType, const std::string& command,
                                         const std::string& code, std::string& amount,
                                         std::string& orderNo) {
            return dataModule_.CollectPayment(payType, command, code, amount, orderNo);
        };
        services.showInfo = [this](const QString& text) {
            messages_.push_back(text.toStdString());
        };
        services.showError = [this](const QString& text) {
            messages_.push_back("error: " + text.toStdString());
        };
        services.confirm = [](const QString&) { return true; };
        services.askExportFile = [this](QWidget*, const QString&) {
            return QString::fromStdString(sandbox_.appDir() + "bills.csv");
        };
        window_ = std::make_unique<SettingsWindow>(services);
        // Has to be set before show() for the window to come up on the bill page.
        window_->OpenOnBillPage = true;
        window_->show();
    }

    bool WaitIdle() {
        return QTest::qWaitFor([this] { return !window_->RequestRunning(); }, 20000);
    }

    // The row of the grid with that status caption; -1 when none.
    int RowWithStatus(const QString& caption) const {
        const auto* model = window_->dgPayHis->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, BillTable::iStatus).data().toString() == caption) return row;
        }
        return -1;
    }

    QString Cell(int row, int column) const {
        return window_->dgPayHis->model()->index(row, column).data().toString();
    }

    test::SandboxProcess sandbox_;
    AppData dataModule_;
    std::vector<std::string> messages_;
    // Declared last and so destroyed first: the services in the window hold `this` and use
    // messages_, dataModule_ and sandbox_.
    std::unique_ptr<SettingsWindow> window_;
};

TEST_F(BillSandbox, PagesFiltersRefundsChecksReprintsAndExports) {
    ASSERT_NO_FATAL_FAILURE(Prepare(25));
    SettingsWindow& window = *window_;
    window.BtnSaaSMain->click();
    ASSERT_TRUE(WaitIdle());
    // The streamed part is evaluated only when the assertion fails, so front() is never called on
    // an empty list.
    ASSERT_TRUE(messages_.empty()) << messages_.front();
    GridPager* pager = window.Pager();
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->RecInfo()->text(), "记录<25>条");
    EXPECT_EQ(pager->CurrPage()->text(), "第<1/3>页");
    EXPECT_FALSE(pager->First()->isEnabled());
    EXPECT_FALSE(pager->Previous()->isEnabled());
    EXPECT_TRUE(pager->Next()->isEnabled());
    EXPECT_TRUE(pager->Last()->isEnabled());
    // 25 bills at ten a page give three pages, the last with five rows.
    ASSERT_EQ(pager->Pages()->count(), 3);
    EXPECT_EQ(pager->Pages()->itemText(2), "第3页");
    EXPECT_EQ(window.dgPayHis->model()->rowCount(), 10);

    pager->Last()->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(pager->CurrPage()->text(), "第<3/3>页");
    EXPECT_EQ(window.dgPayHis->model()->rowCount(), 5);
    EXPECT_FALSE(pager->Next()->isEnabled());
    EXPECT_FALSE(pager->Last()->isEnabled());
    EXPECT_TRUE(pager->First()->isEnabled());
    // The index counts from 0, so 1 is page 2. Changing the selection is enough to load the page.
    pager->Pages()->setCurrentIndex(1);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(pager->CurrPage()->text(), "第<2/3>页");
    pager->Previous()->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(pager->CurrPage()->text(), "第<1/3>页");

    // The filter covers the whole range: the 16 paid WeChat Pay bills and the
    // pending one, on two pages turned without asking the server again.
    window.eBillType->SetKey("1");
    window.BtnSaaSMain->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(pager->RecInfo()->text(), "记录<17>条");
    EXPECT_EQ(pager->CurrPage()->text(), "第<1/2>页");
    ASSERT_EQ(window.dgPayHis->model()->rowCount(), 10);
    pager->Next()->click();
    EXPECT_FALSE(window.RequestRunning());
    EXPECT_EQ(pager->CurrPage()->text(), "第<2/2>页");
    ASSERT_EQ(window.dgPayHis->model()->rowCount(), 7);
    for (int row = 0; row < 7; ++row) EXPECT_NE(Cell(row, BillTable::iStatus), "支付宝");
    // The grid lists the newest bill first, so the last row of the last page is the oldest.
    // Payment 0 of 1.50 went to Alipay, which leaves payment 1 with 2.50.
    EXPECT_EQ(Cell(6, BillTable::PayAmt), "2.50") << "the oldest WeChat Pay bill";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.LbTotals->text().contains("实收"); }, 20000));
    // Payment i is i + 1.50. The sixteen WeChat Pay indexes below 24 add up to 192, and 16 times
    // 1.50 is 24, together 216.00. The pending 25.50 is counted apart.
    EXPECT_EQ(
        window.LbTotals->text().toStdString(),
        "合计 16笔 216.00元  退款 0笔 0.00元  净收 216.00元  实收 216.00元  未确认 1笔 25.50元");

    // Key 0 brings both channels back: row 0 is the pending payment, row 1 the Alipay-free
    // neighbour of 24.50 paid by WeChat Pay.
    window.eBillType->SetKey("0");
    window.BtnSaaSMain->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Cell(0, BillTable::iStatus), "未确认");
    EXPECT_EQ(Cell(1, BillTable::PayAmt), "24.50");
    // Kept to show that the refund leaves the row in its place, and to find its line in the export
    // further down.
    const QString refunded = Cell(1, BillTable::OutTradeNo);
    window.dgPayHisCellClick(1, BillTable::doReturn);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(messages_, std::vector<std::string>{"退款成功！"});
    EXPECT_EQ(Cell(1, BillTable::OutTradeNo), refunded);
    EXPECT_EQ(Cell(1, BillTable::iStatus), "微信-已退");
    messages_.clear();
    window.dgPayHisCellClick(1, BillTable::doReturn);
    EXPECT_TRUE(messages_.empty()) << "a refunded row does not react";

    // The pending order is paid at its next query.
    RunSql(sandbox_.dataDir() + "/orders.db",
           "UPDATE orders SET paid_after = queries + 1 WHERE state = 'pending'");
    // The same column acts by status: on a paid row it refunds, on an unconfirmed one it checks
    // the payment.
    window.dgPayHisCellClick(0, BillTable::doReturn);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(messages_, std::vector<std::string>{"付款信息检查成功！"});
    EXPECT_EQ(Cell(0, BillTable::iStatus), "微信");

    // The totals follow the refund with a delay. They have to be up to date here, since the label
    // is compared with the CLI's totals below.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.LbTotals->text().contains(QStringLiteral("退款 1笔")); }, 20000))
        << window.LbTotals->text().toStdString();
    messages_.clear();
    window.BtnExportClick();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(messages_, std::vector<std::string>{"已导出 25 条账单"});

    const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
    const test::CliRun cli = test::RunCli(
        sandbox_.appDir(), {"bills", "--begin", today + " 00:00:00", "--end", today + " 23:59:59",
                            "--all", "--csv", sandbox_.appDir() + "cli.csv"});
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    EXPECT_EQ(test::CliValues(cli)["total"], "25");
    // The whole range came in one page of the largest size the server allows.
    const std::string log = sandbox_.Log();
    // The log has to show both a request refused for its paging and a single page that carries all
    // 25 bills.
    EXPECT_NE(log.find("get-flow-list 10001 refused: bad paging"), std::string::npos);
    EXPECT_NE(log.find("get-flow-list 10001 page 0: 25 of 25"), std::string::npos);
    EXPECT_EQ(test::CliValues(cli)["totals"], window.LbTotals->text().toStdString());
    // The window's export and the CLI's have to match byte for byte, so the checks on `csv` below
    // hold for both files.
    const std::string csv = ReadTestFile(sandbox_.appDir() + "bills.csv");
    EXPECT_EQ(csv, ReadTestFile(sandbox_.appDir() + "cli.csv"));
    // rfind with position 0 matches only at the start, so this checks that the file begins with
    // the UTF-8 mark and the header.
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF时间,订单号,渠道交易号,渠道,状态,金额,实收\r\n", 0), 0u);
    // The desk's journal gives the pay server's trade number of its own payments.
    const std::size_t refundedLine = csv.find(refunded.toStdString() + ",TS");
    ASSERT_NE(refundedLine, std::string::npos) << csv;
    // Skips the order number, its comma and the 22 characters of the trade number, whose value is
    // not known in advance. What is left are the channel, status, amount and received columns; a
    // refunded bill has received 0.00.
    EXPECT_EQ(csv.substr(refundedLine, csv.find("\r\n", refundedLine) - refundedLine)
                  .substr(refunded.size() + 1 + 22),
              ",微信,微信-已退,24.50,0.00");
    // One header line, 25 bills and the totals line, each ended by a line break.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 27);
    // 1.50 to 25.50 add up to 337.50; less the refund of 24.50 that leaves 313.00. Nothing is
    // unconfirmed any more, as the pending payment was confirmed above.
    EXPECT_NE(
        csv.find(
            "\r\n合计,,确认 25笔，退款 1笔 24.50元，净收 313.00元，未确认 0笔,,,337.50,313.00\r\n"),
        std::string::npos)
        << csv;

    // The day's slip as text agrees with the sandbox's orders of the day.
    const test::CliRun slip = test::RunCli(sandbox_.appDir(), {"bills", "--day", today, "--slip"});
    ASSERT_EQ(slip.exitCode, 0) << slip.err;
    const std::string db = sandbox_.dataDir() + "/orders.db";
    // A refunded order still counts as a payment in the gross lines. WeChat Pay therefore has 17
    // payments of 241.50, a refund of 24.50 and a net of 217.00.
    const std::string paid = "state IN ('paid', 'refunded')";
    for (const std::string& line :
         {"日期:" + today, "微信 " + CountAndSum(db, "kind = 0 AND " + paid),
          "  退款 " + CountAndSum(db, "kind = 0 AND state = 'refunded'") + "  净收 " +
              SqlText(db,
                      "SELECT printf('%.2f', SUM(CAST(total AS REAL))) FROM orders WHERE "
                      "kind = 0 AND state = 'paid'"),
          "支付宝 " + CountAndSum(db, "kind = 1 AND " + paid), "合计:" + CountAndSum(db, paid),
          "退款:" + CountAndSum(db, "state = 'refunded'"),
          "实收:" + SqlText(db,
                            "SELECT printf('%.2f', SUM(CAST(received AS REAL))) FROM orders "
                            "WHERE state = 'paid'"),
          "未确认:" + CountAndSum(db, "state = 'pending'")}) {
        // The line breaks on both sides make this a match of the whole line, so a longer line that
        // merely contains the text does not pass.
        EXPECT_NE(slip.out.find("\n" + line + "\n"), std::string::npos) << line << "\n" << slip.out;
    }
    EXPECT_EQ(test::CliValues(slip)["status"], "OK");
}

TEST(BillsCli, TheDaySlipTakesOneRealDayAndNothingElse) {
    TempAppDir dir;
    // In turn: a date the calendar lacks, a day without the slip, a slip without a day, the slip
    // with an option that does not go with it, and a range without its end. Exit code 2 is
    // expected for each.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"bills", "--day", "2026-02-30", "--slip"},
                                               {"bills", "--day", "2026-12-17"},
                                               {"bills", "--slip"},
                                               {"bills", "--day", "2026-12-17", "--slip", "--all"},
                                               {"bills", "--begin", "2026-12-17 00:00:00"}}) {
        // Several cases share their second argument, so the message adds the argument count.
        EXPECT_EQ(test::RunCli(dir.File(""), args).exitCode, 2) << args.at(1) << " " << args.size();
    }
}

TEST_F(BillSandbox, ReprintReachesThePrivateQueueWithTheRowsLines) {
    if (geteuid() != 0) GTEST_SKIP() << "cupsd must run as root to start its backends";
    test::CupsServer cups(kQueue);
    ASSERT_EQ(cups.Error(), "");
    // A single payment is index 0, so it is an Alipay bill of 1.50; the slip's lines at the end
    // rest on that.
    ASSERT_NO_FATAL_FAILURE(Prepare(1));
    window_->BtnSaaSMain->click();
    ASSERT_TRUE(WaitIdle());
    const QString tradeNo = Cell(0, BillTable::OutTradeNo);
    const QString operDate = Cell(0, BillTable::OperDate);
    window_->dgPayHisCellClick(0, BillTable::doPrint);
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    // The job arrives after the click has returned, so the file is awaited for up to 20 seconds;
    // an empty path fails the test.
    const std::string pdf = cups.WaitForJobFile(20000);
    ASSERT_NE(pdf, "");
    const std::string text = test::CommandOutput("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find(tradeNo.toStdString()), std::string::npos) << text;
    EXPECT_NE(text.find(operDate.toStdString()), std::string::npos) << text;
    // Without a closing zero the text matches 1.5 as well as 1.50.
    EXPECT_NE(text.find(": 1.5"), std::string::npos) << text;
    // Marked as a reprint, with the pay server's trade number from the journal.
    EXPECT_NE(text.find("重打"), std::string::npos) << text;
    // The database holds the one order made by Prepare, so the query needs no condition.
    const std::string serverNo =
        SqlText(sandbox_.dataDir() + "/orders.db", "SELECT trade_no FROM orders");
    // Searching for an empty string succeeds in any text, so without this check the next one could
    // pass with no number at all.
    ASSERT_FALSE(serverNo.empty());
    EXPECT_NE(text.find(serverNo), std::string::npos) << text;

    // The day's slip goes to the receipt printer and reads as the CLI's text.
    cups.ClearJobFiles();
    window_->BtnDaySlip->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    const std::string slipPdf = cups.WaitForJobFile(20000);
    ASSERT_NE(slipPdf, "");
    // NFKC and single blanks: CJK fonts share glyphs with radicals, and the
    // layout puts blanks by position.
    const std::string slipText = std::regex_replace(
        QString::fromStdString(test::CommandOutput("pdftotext -layout '" + slipPdf + "' -"))
            .normalized(QString::NormalizationForm_KC)
            .toStdString(),
        std::regex(" +"), " ");
    // The pattern joins blanks but not line breaks, so the slip's lines stay apart. Its only
    // character is ASCII and cannot match inside a multi-byte UTF-8 character.
    EXPECT_NE(slipText.find("日结单"), std::string::npos) << slipText;
    EXPECT_NE(slipText.find("合计:1笔 1.50"), std::string::npos) << slipText;
    EXPECT_NE(slipText.find("支付宝 1笔 1.50"), std::string::npos) << slipText;
}

}  // namespace
}  // namespace tillora
