#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "settings/account_api.h"

namespace tillora {

// A bill amount in whole fen; nullopt for one that cannot be a payment's
// (negative, not finite, or above kMaxBillFen).
inline constexpr std::int64_t kMaxBillFen = 10'000'000'000;  // 100,000,000.00 yuan
std::optional<std::int64_t> BillFen(double yuan);

struct MoneyCount {
    int count = 0;
    std::int64_t fen = 0;
    void Add(std::int64_t amount) {
        ++count;
        fen += amount;
    }
};

// The bills of one channel: confirmed payments (refunded ones included) and
// the refunded ones among them.
struct ChannelTotals {
    MoneyCount paid;
    MoneyCount refunded;
    std::int64_t NetFen() const { return paid.fen - refunded.fen; }
};

// Sums of a set of bills, in fen so no rounding creeps in.
//   合计  confirmed payments, refunded ones included
//   退款  the refunded ones
//   净收  合计 less 退款
//   实收  what the shop kept: the received amount of every payment not
//         refunded (the server's amount unless the desk recorded another)
struct BillTotals {
    std::map<int, ChannelTotals> channels;  // by PayChannel: 0 WeChat Pay, 1 Alipay, ...
    MoneyCount paid;
    MoneyCount refunded;
    MoneyCount unconfirmed;
    std::int64_t receivedFen = 0;
    std::int64_t NetFen() const { return paid.fen - refunded.fen; }
};

struct BillTotalsResult {
    std::string status;  // "OK" or why the bills cannot be added up
    BillTotals totals;
};
BillTotalsResult BillTotalsOf(const std::vector<BillRow>& rows);

// What a bill brought in: its received amount when the desk recorded one
// (ReceivedFen), else its amount; 0 when refunded; nullopt when not confirmed.
std::optional<std::int64_t> BillReceivedFen(const BillRow& row);

// "合计 12笔 130.00元  退款 1笔 10.00元  净收 120.00元  实收 120.00元  未确认 2笔 5.00元";
// the failure's text after "合计：" when the bills cannot be added up.
std::string BillTotalsText(const BillTotalsResult& result);

// "12.50", "-3.00".
std::string YuanText(std::int64_t fen);

}  // namespace tillora
