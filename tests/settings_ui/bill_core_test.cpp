#include <gtest/gtest.h>

#include "settings_ui/bill_pager.h"
#include "settings_ui/bill_range.h"
#include "settings_ui/bill_rules.h"

namespace tillora {
namespace {

using namespace std::chrono;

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
        EXPECT_EQ((std::vector<bool>{look.first, look.previous, look.next, look.last, look.combo}),
                  (std::vector<bool>{c.first, c.previous, c.next, c.last, c.combo}))
            << c.records << " records, page " << c.page;
    }
    EXPECT_EQ(PagerPageCount(11, 10), 2);
}

TEST(BillPager, ControlNamesAndTargetPages) {
    const std::string bar = PagerBarName(0, "dgPayHis");
    EXPECT_EQ(bar, "PnPage0_dgPayHis");
    const std::string next = PagerControlName("PgNext", 0, bar);
    EXPECT_EQ(next, "PgNext0_PnPage0_dgPayHis");
    const auto parsed = ParsePagerControlName(next);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->kind, "PgNext0");
    EXPECT_EQ(parsed->barName, bar);
    EXPECT_EQ(parsed->gridName, "dgPayHis");
    EXPECT_FALSE(ParsePagerControlName("PgNext0_PnPage0"));

    EXPECT_EQ(PagerTargetPage("PgFirst0", 3, 3, ""), 1);
    EXPECT_EQ(PagerTargetPage("PgPre0", 1, 3, ""), 1);
    EXPECT_EQ(PagerTargetPage("PgPre0", 3, 3, ""), 2);
    EXPECT_EQ(PagerTargetPage("PgNext0", 3, 3, ""), 3);
    EXPECT_EQ(PagerTargetPage("PgLast0", 1, 3, ""), 3);
    EXPECT_EQ(PagerTargetPage("PgComBox0", 1, 3, "2"), 2);
    EXPECT_EQ(PagerTargetPage("PgComBox0", 1, 3, "x"), 0);
    EXPECT_FALSE(PagerTargetPage("LbRecInfo0", 1, 3, ""));
}

TEST(BillRules, StatusActionsAndReprint) {
    EXPECT_EQ(BillStatusCaption(22), "微信-已退");
    EXPECT_EQ(BillStatusCaption(0), "未确认");
    EXPECT_EQ(BillStatusCaption(25), "");
    EXPECT_FALSE(BillRowActs(Bill("A", 22, 0, 1)));
    EXPECT_FALSE(BillRowActs(Bill("", 12, 0, 1)));
    EXPECT_TRUE(BillRowActs(Bill("A", 0, 0, 1)));
    EXPECT_EQ(BillActionFor(0), BillAction::Check);
    EXPECT_EQ(BillActionFor(15), BillAction::Refund);
    EXPECT_EQ(BillActionFor(16), BillAction::Closed);
    EXPECT_EQ(BillPayKind(11), 1);
    EXPECT_EQ(BillPayKind(0), 0);

    BillRow row = Bill("ReVav-10001-1", 11, 1, 12.5);
    EXPECT_EQ(ReprintLines(row), (std::vector<std::string>{"SkTypeCn=支付宝", "SkAmount=12.5",
                                                           "SkFlowNo=ReVav-10001-1",
                                                           "SkOperDate=2026-12-17 10:00:00"}));
    row.PayChannel = 7;
    EXPECT_EQ(ReprintLines(row)[0], "SkTypeCn=未知");
    EXPECT_EQ(PlainAmountText(100), "100");
    EXPECT_EQ(PlainAmountText(0.1 + 0.2 - 0.3 + 0.07), "0.07");
}

TEST(BillRules, FilterAndRanges) {
    const std::vector<BillRow> rows = {Bill("A", 12, 0, 1), Bill("B", 11, 1, 2),
                                       Bill("C", 12, 0, 3)};
    EXPECT_EQ(FilterBills(rows, "1").size(), 2u);
    EXPECT_EQ(FilterBills(rows, "2").front().OutTradeNo, "B");
    EXPECT_EQ(FilterBills(rows, "0").size(), 3u);
    EXPECT_EQ(RangeBeginText("2026-12-17", "08:05"), "2026-12-17 08:05:00");
    EXPECT_EQ(RangeEndText("2026-12-17", "23:59"), "2026-12-17 23:59:59");

    const year_month_day today{year{2026}, March, day{1}};
    EXPECT_EQ(QuickRangeDates(QuickRange::Yesterday, today).begin, (year{2026} / February / 28));
    EXPECT_EQ(QuickRangeDates(QuickRange::Last7, today).begin, (year{2026} / February / 22));
    EXPECT_EQ(QuickRangeDates(QuickRange::Last30, today).begin, (year{2026} / January / 30));
    EXPECT_EQ(QuickRangeDates(QuickRange::Last30, today).end, today);
}

// A server whose list grows by one new payment (newest first) after the
// first page was read: the rows shift and the first pass cannot add up.
TEST(BillRange, StartsOverWhenPagesShiftAndTakesEachRowOnce) {
    std::vector<BillRow> server;
    for (int i = 0; i < 12; ++i) server.push_back(Bill("T" + std::to_string(i), 12, 0, 1));
    int calls = 0;
    const auto fetch = [&](std::vector<BillRow>& rows, int index, int size) {
        if (++calls == 2) server.insert(server.begin(), Bill("NEW", 11, 1, 5));
        rows.clear();
        for (int i = index * size; i < (index + 1) * size && i < int(server.size()); ++i) {
            rows.push_back(server[static_cast<std::size_t>(i)]);
        }
        return FlowListResult{"OK", static_cast<int>(server.size())};
    };
    const WholeBillRange range = FetchWholeBillRange(fetch, 10);
    EXPECT_EQ(range.status, "OK");
    ASSERT_EQ(range.rows.size(), 13u);
    EXPECT_EQ(range.rows.front().OutTradeNo, "NEW");

    const auto failing = [](std::vector<BillRow>&, int, int) {
        return FlowListResult{"数据访问失败", 0};
    };
    EXPECT_EQ(FetchWholeBillRange(failing, 10).status, "数据访问失败");
}

TEST(BillRange, TotalsInFenAndCsvForASpreadsheet) {
    std::vector<BillRow> rows = {Bill("A", 12, 0, 0.1), Bill("B", 12, 0, 0.2), Bill("C", 21, 1, 10),
                                 Bill("D", 0, 0, 99)};
    rows[1].OutTradeNo = "B,\"x\"";
    const BillTotals totals = BillTotalsOf(rows);
    EXPECT_EQ(totals.weChat.count, 2);
    EXPECT_EQ(totals.weChat.fen, 30);
    EXPECT_EQ(totals.alipay.fen, 1000);
    EXPECT_EQ(totals.refunded.count, 1);
    EXPECT_EQ(totals.unconfirmed, 1);
    EXPECT_EQ(BillTotalsText(totals),
              "合计：微信 2笔 0.30元  支付宝 1笔 10.00元  已退 1笔 10.00元  未确认 1笔");

    const std::string csv = BillsCsv({rows[1], rows[2]});
    EXPECT_EQ(csv,
              "\xEF\xBB\xBF时间,交易号,类型/状态,金额,打印,操作,渠道\r\n"
              "2026-12-17 10:00:00,\"B,\"\"x\"\"\",微信,0.20,打印小票,退单,微信\r\n"
              "2026-12-17 10:00:00,C,支付宝-已退,10.00,打印小票,退单,支付宝\r\n");
}

}  // namespace
}  // namespace tillora
