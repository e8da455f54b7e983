/*
 * Checks the logic behind the bill list without a window or a network: paging, captions and
 * actions, date ranges, totals, CSV export, the day slip and the journal lookup. Most tests build
 * rows with Bill, pass them to one function and compare the exact text or numbers that come back.
 * FetchWholeBillRange takes the page request as a callable, so FakeServer and small lambdas play
 * the server and count or disturb the requests. Only the journal test touches the disk. Sums are
 * compared in whole fen, so rounding errors of double cannot hide.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "settings_ui/bill_csv.h"
#include "settings_ui/bill_journal.h"
#include "settings_ui/bill_pager.h"
#include "settings_ui/bill_range.h"
#include "settings_ui/bill_rules.h"
#include "settings_ui/bill_totals.h"
#include "settings_ui/day_slip.h"
#include "tests/util/temp_app_dir.h"

namespace tillora {
namespace {

using namespace std::chrono;

void WriteTestFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The tradeNo argument ends up in OutTradeNo, and TradeNo stays empty until a test sets it.
// Records number the channels the other way round from PayChannel: channel 0, WeChat, is passed as
// 1, and channel 1, Alipay, as 0.
BillRow Bill(const std::string& tradeNo, int status, int channel, double amount) {
    BillRow row =
        BillRowFromRecord("2026-12-17 10:00:00", tradeNo, status, channel == 0 ? 1 : 0, amount);
    return row;
}

TEST(BillPager, LooksOfTheEdgeCases) {
    struct Case {
        int records, page;
        const char* currPage;
        const char* recInfo;
        bool first, previous, next, last, combo;
    };
    // With ten rows a page, 25 records make 3 pages and 10 make one, where no control has anywhere
    // to go. An empty list has 0 pages while the current page stays 1, hence "1/0".
    const Case cases[] = {
        {25, 1, "第<1/3>页", "记录<25>条", false, false, true, true, true},
        {25, 3, "第<3/3>页", "记录<25>条", true, true, false, false, true},
        {10, 1, "第<1/1>页", "记录<10>条", false, false, false, false, false},
        {0, 1, "第<1/0>页", "记录<0>条", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const PagerLook look = PagerLookFor(c.records, PagerPageCount(c.records, 10), c.page);
        EXPECT_EQ(look.currPage, c.currPage);
        EXPECT_EQ(look.recInfo, c.recInfo);
        // Putting the five flags in one vector compares them together, in the order of the
        // struct's members.
        EXPECT_EQ((std::vector<bool>{look.first, look.previous, look.next, look.last, look.combo}),
                  (std::vector<bool>{c.first, c.previous, c.next, c.last, c.combo}))
            << c.records << " records, page " << c.page;
    }
    EXPECT_EQ(PagerPageCount(11, 10), 2);
}

TEST(BillPager, ControlNamesAndTargetPages) {
    const std::string bar = PagerBarName(0, "dgPayHis");
    EXPECT_EQ(bar, "PnPage0_dgPayHis");
    // Names nest: the control's kind and index come first, then the full name of its bar, which
    // itself ends with the grid's name. Parsing takes them apart again, and a name without the
    // grid part is refused.
    const std::string next = PagerControlName("PgNext", 0, bar);
    EXPECT_EQ(next, "PgNext0_PnPage0_dgPayHis");
    const auto parsed = ParsePagerControlName(next);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->kind, "PgNext0");
    EXPECT_EQ(parsed->barName, bar);
    EXPECT_EQ(parsed->gridName, "dgPayHis");
    EXPECT_FALSE(ParsePagerControlName("PgNext0_PnPage0"));

    // The arguments are the control's kind, the current page, the page count and the combo box
    // text. Moving back from page 1 or on from the last page stays where it is.
    EXPECT_EQ(PagerTargetPage("PgFirst0", 3, 3, ""), 1);
    EXPECT_EQ(PagerTargetPage("PgPre0", 1, 3, ""), 1);
    EXPECT_EQ(PagerTargetPage("PgPre0", 3, 3, ""), 2);
    EXPECT_EQ(PagerTargetPage("PgNext0", 3, 3, ""), 3);
    EXPECT_EQ(PagerTargetPage("PgLast0", 1, 3, ""), 3);
    EXPECT_EQ(PagerTargetPage("PgComBox0", 1, 3, "2"), 2);
    // Text that is not a number gives 0, which is no page. A label gives no value at all, so
    // callers can tell the two apart.
    EXPECT_EQ(PagerTargetPage("PgComBox0", 1, 3, "x"), 0);
    EXPECT_FALSE(PagerTargetPage("LbRecInfo0", 1, 3, ""));
}

TEST(BillRules, StatusActionsAndReprint) {
    EXPECT_EQ(BillStatusCaption(22), "微信-已退");
    EXPECT_EQ(BillStatusCaption(0), "未确认");
    EXPECT_EQ(BillStatusCaption(25), "");
    // A refunded bill offers nothing more to do, and neither does a paid one without an order
    // number.
    EXPECT_FALSE(BillRowActs(Bill("A", 22, 0, 1)));
    EXPECT_FALSE(BillRowActs(Bill("", 12, 0, 1)));
    EXPECT_TRUE(BillRowActs(Bill("A", 0, 0, 1)));
    EXPECT_EQ(BillActionFor(0), BillAction::Check);
    EXPECT_EQ(BillActionFor(15), BillAction::Refund);
    EXPECT_EQ(BillActionFor(16), BillAction::Closed);
    EXPECT_EQ(BillPayKind(11), 1);
    EXPECT_EQ(BillPayKind(0), 0);

    BillRow row = Bill("ReVav-10001-1", 11, 1, 12.5);
    // With TradeNo empty, SkFlowNo falls back to the order number; once TradeNo is set below, it
    // takes that place.
    EXPECT_EQ(ReprintLines(row),
              (std::vector<std::string>{"SkTypeCn=支付宝", "SkAmount=12.5",
                                        "SkFlowNo=ReVav-10001-1", "SkOperDate=2026-12-17 10:00:00",
                                        "SkOrderNo=ReVav-10001-1", "SkReprint=Y"}));
    row.TradeNo = "TS20261217100000000001";
    EXPECT_EQ(ReprintLines(row)[2], "SkFlowNo=TS20261217100000000001");
    EXPECT_EQ(RefundQuestion(row), "确定要退单吗？\n退款金额 12.50 元，订单号 ReVav-10001-1");
    row.PayChannel = 7;
    EXPECT_EQ(ReprintLines(row)[0], "SkTypeCn=未知");
    EXPECT_EQ(PlainAmountText(100), "100");
    // In double arithmetic 0.1 + 0.2 - 0.3 leaves a tiny remainder, which must not show up in the
    // text.
    EXPECT_EQ(PlainAmountText(0.1 + 0.2 - 0.3 + 0.07), "0.07");
}

TEST(BillRules, FilterAndRanges) {
    const std::vector<BillRow> rows = {Bill("A", 12, 0, 1), Bill("B", 11, 1, 2),
                                       Bill("C", 12, 0, 3)};
    // The filter's choices are one above PayChannel, "1" for WeChat and "2" for Alipay, because
    // "0" means all.
    EXPECT_EQ(FilterBills(rows, "1").size(), 2u);
    EXPECT_EQ(FilterBills(rows, "2").front().OutTradeNo, "B");
    EXPECT_EQ(FilterBills(rows, "0").size(), 3u);
    EXPECT_EQ(RangeBeginText("2026-12-17", "08:05"), "2026-12-17 08:05:00");
    // The end gets 59 seconds where the beginning gets 00, so payments within the last minute
    // chosen are still included.
    EXPECT_EQ(RangeEndText("2026-12-17", "23:59"), "2026-12-17 23:59:59");

    // The day after a 28-day February tests the step over month ends. The ranges begin 7 and 30
    // days before today and include today, so Last7 starts on 22 February and not on the 23rd.
    const year_month_day today{year{2026}, March, day{1}};
    EXPECT_EQ(QuickRangeDates(QuickRange::Yesterday, today).begin, (year{2026} / February / 28));
    EXPECT_EQ(QuickRangeDates(QuickRange::Last7, today).begin, (year{2026} / February / 22));
    EXPECT_EQ(QuickRangeDates(QuickRange::Last30, today).begin, (year{2026} / January / 30));
    EXPECT_EQ(QuickRangeDates(QuickRange::Last30, today).end, today);
}

// An account server in memory: newest first, refusing pages larger than
// `largestPage` or silently sending at most `cappedPage` rows.
struct FakeServer {
    explicit FakeServer(std::vector<BillRow> all, int largest = 100, int capped = 0)
        : rows(std::move(all)), largestPage(largest), cappedPage(capped) {}

    std::vector<BillRow> rows;
    int largestPage;
    // 0 means that there is no cap.
    int cappedPage;
    std::vector<int> asked;  // page sizes asked, one per request
    // Runs before the rows are read, so a test can change the list between two pages. The call
    // number starts at 1, as the request has already been added to asked.
    std::function<void(int call)> beforeRequest = [](int) {};

    FlowListResult operator()(std::vector<BillRow>& page, int index, int size) {
        asked.push_back(size);
        beforeRequest(static_cast<int>(asked.size()));
        page.clear();
        if (size > largestPage) return {"分页参数无效", 0, true};
        // The offset follows the size really sent, not the one asked for. With a cap of 40, index
        // 1 starts at row 40 even when 1000 rows were requested.
        const int rowsPerPage = cappedPage > 0 ? std::min(size, cappedPage) : size;
        for (int i = index * rowsPerPage; i < (index + 1) * rowsPerPage && i < int(rows.size());
             ++i) {
            page.push_back(rows[static_cast<std::size_t>(i)]);
        }
        // The count is that of the whole list, not of this page; the reader needs it to know when
        // it has everything.
        return {"OK", static_cast<int>(rows.size())};
    }
};

std::vector<BillRow> ManyBills(int count) {
    std::vector<BillRow> rows;
    for (int i = 0; i < count; ++i) rows.push_back(Bill("T" + std::to_string(i), 12, 0, 1));
    return rows;
}

TEST(BillRange, ReadsInTheLargestPageTheServerAllows) {
    struct Case {
        const char* name;
        int largestPage, cappedPage;
        std::vector<int> asked;
    };
    // 230 rows take 3 pages of 100, 6 of 40 or 23 of 10. A refused size is followed by the next
    // smaller one, 1000, 100, 50, 10. With the cap, the short first answer reveals the real size,
    // and reading begins again at the first page with 40.
    const Case cases[] = {
        {"refuses above 100", 100, 0, {1000, 100, 100, 100}},
        {"sends at most 40 rows", 5000, 40, {1000, 40, 40, 40, 40, 40, 40}},
        {"allows only ten", 10, 0, {1000, 100, 50, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,
                                    10,   10,  10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        FakeServer server{ManyBills(230), c.largestPage, c.cappedPage};
        // std::ref makes the fetch call this very object; with a copy, server.asked would stay
        // empty here.
        const WholeBillRange range = FetchWholeBillRange(std::ref(server));
        EXPECT_EQ(range.status, "OK") << c.name;
        EXPECT_EQ(range.rows.size(), 230u) << c.name;
        EXPECT_EQ(server.asked, c.asked) << c.name;
    }
    // A refusal that no page size mends is the server's message.
    FakeServer refusing{ManyBills(3), 0};
    EXPECT_EQ(FetchWholeBillRange(std::ref(refusing)).status, "分页参数无效");
    EXPECT_EQ(refusing.asked, (std::vector<int>{1000, 100, 50, 10}));
}

// A server whose list grows by one new payment (newest first) after the
// first page was read: the rows shift and the first pass cannot add up.
TEST(BillRange, StartsOverWhenPagesShiftAndTakesEachRowOnce) {
    FakeServer server{ManyBills(120)};
    server.beforeRequest = [&](int call) {
        // Call 1 asks for 1000 and is refused, and call 2 reads the first 100 rows. With the new
        // row in front, index 100 is T99 again, so the pages hold 121 rows in number but T99 twice
        // and NEW not at all.
        if (call == 3) server.rows.insert(server.rows.begin(), Bill("NEW", 11, 1, 5));
    };
    const WholeBillRange range = FetchWholeBillRange(std::ref(server));
    EXPECT_EQ(range.status, "OK");
    ASSERT_EQ(range.rows.size(), 121u);
    EXPECT_EQ(range.rows.front().OutTradeNo, "NEW");

    FakeServer moving{ManyBills(120)};
    // The list grows before every request, so no pass can ever agree with the count, and the fetch
    // has to give up instead of starting over for ever.
    moving.beforeRequest = [&](int) { moving.rows.push_back(Bill("", 0, 0, 1)); };
    EXPECT_EQ(FetchWholeBillRange(std::ref(moving)).status, "账单在读取期间不断变化，请稍后再试");

    const auto failing = [](std::vector<BillRow>&, int, int) {
        return FlowListResult{"数据访问失败", 0};
    };
    EXPECT_EQ(FetchWholeBillRange(failing).status, "数据访问失败");
}

TEST(BillRange, RefusesACountThatCannotBeRealWithoutReadingOn) {
    int requests = 0;
    // The lambda captures requests by reference, so the count is right even if the callable is
    // copied.
    const auto huge = [&](std::vector<BillRow>& rows, int, int) {
        ++requests;
        rows = ManyBills(10);
        return FlowListResult{"OK", 2147483647};
    };
    const WholeBillRange range = FetchWholeBillRange(huge);
    EXPECT_EQ(range.status,
              "服务器报告的账单记录数（2147483647）超出可读取的范围（最多 100000 条），"
              "请缩小查询时间范围");
    // The ten rows that came with the impossible count are not handed on, and no second page is
    // asked for.
    EXPECT_TRUE(range.rows.empty());
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(RangeCountProblem(100000), "");
    EXPECT_NE(RangeCountProblem(-1), "");
}

TEST(BillRange, TheRangeEndsWhenTheQueryStarts) {
    // The earlier of the two times wins. Ending the range at the start of the query keeps payments
    // that arrive during the reading from shifting the pages.
    EXPECT_EQ(SnapshotEnd("2026-12-17 23:59:59", "2026-12-17 10:15:30"), "2026-12-17 10:15:30");
    EXPECT_EQ(SnapshotEnd("2026-12-16 23:59:59", "2026-12-17 10:15:30"), "2026-12-16 23:59:59");
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 126 and 0 are January 2026.
    t.tm_year = 126;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    EXPECT_EQ(RangeTimeText(t), "2026-01-02 03:04:05");
}

TEST(BillTotals, GrossRefundsNetAndReceivedInExactFen) {
    std::vector<BillRow> rows = {Bill("A", 12, 0, 0.1), Bill("B", 12, 0, 0.2),
                                 Bill("C", 21, 1, 10),  Bill("D", 0, 0, 99),
                                 Bill("E", 11, 1, 5),   Bill("F", 12, 0, 20)};
    rows[5].ReceivedAmount = "19.80";  // the desk recorded a smaller received amount
    const BillTotalsResult result = BillTotalsOf(rows);
    ASSERT_EQ(result.status, "OK");
    const BillTotals& t = result.totals;
    // The refunded bill C counts as paid and as refunded, and D is unconfirmed and counts as
    // neither. So paid is 10 + 20 + 1000 + 500 + 2000 = 3530 fen.
    EXPECT_EQ(t.paid.count, 5);
    EXPECT_EQ(t.paid.fen, 3530);
    EXPECT_EQ(t.refunded.fen, 1000);
    EXPECT_EQ(t.NetFen(), 2530);
    // Received is 10 + 20 + 500 + 1980 = 2510 fen: C adds nothing because it was refunded, and F
    // counts with its recorded 19.80 instead of 20.00.
    EXPECT_EQ(t.receivedFen, 2510);
    EXPECT_EQ(t.channels.at(0).paid.fen, 2030);
    EXPECT_EQ(t.channels.at(1).refunded.count, 1);
    EXPECT_EQ(t.channels.at(1).NetFen(), 500);
    EXPECT_EQ(BillTotalsText(result),
              "合计 5笔 35.30元  退款 1笔 10.00元  净收 25.30元  实收 25.10元  未确认 1笔 99.00元");

    // Ten thousand 0.10 payments add up to exactly 1000.00.
    const BillTotalsResult many = BillTotalsOf(std::vector<BillRow>(10000, Bill("X", 12, 0, 0.1)));
    EXPECT_EQ(many.totals.paid.fen, 100000);
}

TEST(BillTotals, AbsurdAmountsAreRefusedWithAClearMessage) {
    // NaN needs its own row because every comparison with it is false, so a plain check against a
    // lower and an upper limit can let it through.
    for (const double fee : {1e300, -0.01, 1e11, std::nan("")}) {
        const BillTotalsResult result =
            BillTotalsOf({Bill("A", 12, 0, 1), Bill("BAD", 12, 0, fee)});
        EXPECT_EQ(result.status.rfind("账单金额无效（交易号 BAD，金额 ", 0), 0u) << result.status;
        // The valid bill before the bad one must not remain in the totals, or a part of the sum
        // could be taken for the whole.
        EXPECT_EQ(result.totals.paid.count, 0);
        EXPECT_EQ(BillTotalsText(result), "合计：" + result.status);
        EXPECT_EQ(BillsCsv({Bill("BAD", 12, 0, fee)}).status, result.status);
    }
    EXPECT_EQ(BillTotalsOf({Bill("MAX", 12, 0, 100000000.00)}).status, "OK");
}

TEST(BillCsv, RealColumnsTotalRowAndCellsNoSpreadsheetRuns) {
    // A cell that begins with =, +, -, @, a tab or a carriage return gets an apostrophe in front,
    // so a spreadsheet shows it as text instead of running it. Quoting comes on top of that: cells
    // with a comma, a quote or a line break are put in quotes, with inner quotes doubled.
    std::vector<BillRow> rows = {Bill("=HYPERLINK(\"x\")", 12, 0, 0.2), Bill("C", 21, 1, 10),
                                 Bill("+1", 0, 0, 3), Bill("@SUM(A1)", 11, 1, 5)};
    rows[0].TradeNo = "-2+3";
    rows[0].ReceivedAmount = "0.10";
    rows[1].OperDate = "\t2026";
    rows[3].TradeNo = "a,b";
    const BillsCsvResult csv = BillsCsv(rows);
    ASSERT_EQ(csv.status, "OK");
    // The leading bytes are the UTF-8 byte order mark, by which spreadsheets recognise the
    // encoding. The total of 15.20 is 0.20 + 10.00 + 5.00, without the unconfirmed 3.00, whose
    // received cell stays empty while the refunded bill shows 0.00.
    EXPECT_EQ(csv.text,
              "\xEF\xBB\xBF时间,订单号,渠道交易号,渠道,状态,金额,实收\r\n"
              "2026-12-17 10:00:00,\"'=HYPERLINK(\"\"x\"\")\",'-2+3,微信,微信,0.20,0.10\r\n"
              "'\t2026,C,,支付宝,支付宝-已退,10.00,0.00\r\n"
              "2026-12-17 10:00:00,'+1,,微信,未确认,3.00,\r\n"
              "2026-12-17 10:00:00,'@SUM(A1),\"a,b\",支付宝,支付宝,5.00,5.00\r\n"
              "合计,,确认 3笔，退款 1笔 10.00元，净收 5.20元，未确认 1笔,,,15.20,5.10\r\n");
    EXPECT_EQ(CsvCell("\rX"), "\"'\rX\"");
    EXPECT_EQ(BillsCsvFileName("2026-12-17 00:00:00", "2026-12-17 23:59:59"), "账单_20261217.csv");
    EXPECT_EQ(BillsCsvFileName("2026-12-01 00:00:00", "2026-12-17 10:00:00"),
              "账单_20261201-20261217.csv");
}

TEST(DaySlip, PerChannelCountsRefundsNetAndTheDaysSpan) {
    std::vector<BillRow> rows = {Bill("A", 12, 0, 12.5), Bill("B", 22, 0, 3), Bill("C", 0, 0, 1),
                                 Bill("D", 11, 1, 7)};
    // The latest payment is first in the list and the earliest last, so the span on the slip must
    // come from comparing the times, not from the row order.
    rows[0].OperDate = "2026-12-17 18:30:00";
    rows[3].OperDate = "2026-12-17 08:01:02";
    const DaySlip slip = BuildDaySlip(rows, "2026-12-17", "一号店", "2026-12-17 18:31:00");
    ASSERT_EQ(slip.status, "OK");
    // Every line has three parts separated by tabs, with the text to print last. WeChat's 15.50 is
    // 12.50 plus the refunded 3.00, which is taken off again in the net amount.
    EXPECT_EQ(slip.lines,
              (std::vector<std::string>{
                  "12\tC\t一号店", "12\tC\t日结单", "9\tL\t日期:2026-12-17",
                  "9\tL\t时段:08:01:02 至 18:30:00", "9\tS\t*", "9\tL\t微信 2笔 15.50",
                  "9\tL\t  退款 1笔 3.00  净收 12.50", "9\tL\t支付宝 1笔 7.00",
                  "9\tL\t  退款 0笔 0.00  净收 7.00", "9\tS\t*", "9\tL\t合计:3笔 22.50",
                  "9\tL\t退款:1笔 3.00", "9\tL\t净收:19.50", "9\tL\t实收:19.50",
                  "9\tL\t未确认:1笔 1.00", "9\tS\t*", "9\tL\t打印时间:2026-12-17 18:31:00"}));
    // A day without bills still gives a slip, with a note in place of the time span.
    EXPECT_EQ(BuildDaySlip({}, "2026-12-17", "一号店", "x").lines.at(3), "9\tL\t时段:无交易");
    EXPECT_TRUE(IsDayText("2024-02-29"));
    // In turn: no leap year, no such month, a missing zero, missing dashes and a letter among the
    // digits.
    for (const char* bad : {"2026-02-29", "2026-13-01", "2026-1-01", "20261217", "2026-12-1x"}) {
        EXPECT_FALSE(IsDayText(bad)) << bad;
    }
}

TEST(BillJournal, AddsTradeNumberAndReceivedAmountOfTheDesksOwnPayments) {
    TempAppDir dir;
    const std::string folder = dir.File("OnlinePay");
    std::filesystem::create_directories(folder);
    // There is one journal file per day, with the date in its name. The order number is the fourth
    // field of a line, the trade number the fifth and the received amount the last.
    WriteTestFile(folder + "/Settled_20261216.txt",
                  "2026-12-16 23:59:00\tGW\t10001\tReVav-10001-A\tTS1\t12.50\t12.00\r\n");
    // The file holds a line with too few fields, one with an empty received amount and a last one
    // without a line end. The first must be skipped and the other two still read.
    WriteTestFile(folder + "/Settled_20261217.txt",
                  "short\tline\r\n"
                  "2026-12-17 08:00:00\tGA\t10001\tReVav-10001-B\tTS2\t5.00\t\r\n"
                  "2026-12-17 09:00:00\tGA\t10001\tReVav-10001-C\tTS3\t5.00\t4.90");
    // The first order number is in lower case, as the server may return it, and must still match
    // the journal's spelling.
    std::vector<BillRow> rows = {Bill("revav-10001-a", 12, 0, 12.5),
                                 Bill("ReVav-10001-B", 11, 1, 5), Bill("ReVav-10001-C", 11, 1, 5),
                                 Bill("other", 12, 0, 1)};
    AddJournalDetails(rows, folder, "2026-12-16 00:00:00", "2026-12-17 23:59:59");
    EXPECT_EQ(rows[0].TradeNo, "TS1");
    EXPECT_EQ(rows[0].ReceivedAmount, "12.00");
    EXPECT_EQ(rows[1].TradeNo, "TS2");
    EXPECT_EQ(rows[1].ReceivedAmount, "");
    EXPECT_EQ(rows[2].ReceivedAmount, "4.90");
    EXPECT_EQ(rows[3].TradeNo, "");

    // Days outside the range are not read.
    std::vector<BillRow> later = {Bill("ReVav-10001-A", 12, 0, 12.5)};
    // Order A stands only in the file of the 16th, so a range that starts on the 17th leaves its
    // row as it was.
    AddJournalDetails(later, folder, "2026-12-17 00:00:00", "2026-12-17 23:59:59");
    EXPECT_EQ(later[0].TradeNo, "");
}
}  // namespace
}  // namespace tillora
