#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "settings/account_api.h"

namespace tillora {

inline constexpr int kBillPageSize = 10;
inline constexpr const char* kNotLoggedInText = "用户未登录-无法查询报表";

// Bill type combo: 全部 "0", 微信 "1", 支付宝 "2".
struct BillTypeItem {
    const char* key;
    const char* caption;
};
inline constexpr BillTypeItem kBillTypes[] = {{"0", "全部"}, {"1", "微信"}, {"2", "支付宝"}};

// Caption of a status ("未确认", "微信-已退", ...); empty for other values.
std::string BillStatusCaption(int status);
bool IsRefundedStatus(int status);
// Rows whose action cells are buttons and react to clicks.
bool BillRowActs(const BillRow& row);

enum class BillAction { Check, Refund, Closed };
BillAction BillActionFor(int status);
// Payment-code kind of a check or refund: Alipay for status 11, else WeChat Pay.
int BillPayKind(int status);

// "微信", "支付宝" or "未知" for a row's PayChannel.
std::string BillChannelName(int payChannel);
// The amount in whole fen as plain decimal text, shortest form (12.5, 100, 0.01).
std::string PlainAmountText(double amount);
// The receipt request of a reprint: SkTypeCn, SkAmount, SkFlowNo (the pay
// server's trade number when the desk recorded it, else the order number),
// SkOperDate, then SkOrderNo and the reprint mark SkReprint=Y.
std::vector<std::string> ReprintLines(const BillRow& row);

// The refund question: "确定要退单吗？" and, on a second line, amount and order.
inline constexpr const char* kRefundQuestionText = "确定要退单吗？";
std::string RefundQuestion(const BillRow& row);

// The rows the bill type shows ("1" WeChat Pay, "2" Alipay, else all).
std::vector<BillRow> FilterBills(const std::vector<BillRow>& rows, const std::string& billType);

// Query range texts: "YYYY-MM-DD HH:MM" + ":00" / ":59".
std::string RangeBeginText(const std::string& date, const std::string& time);
std::string RangeEndText(const std::string& date, const std::string& time);

enum class QuickRange { Today, Yesterday, Last7, Last30 };
struct DateRange {
    std::chrono::year_month_day begin;
    std::chrono::year_month_day end;
};
DateRange QuickRangeDates(QuickRange range, std::chrono::year_month_day today);

}  // namespace tillora
