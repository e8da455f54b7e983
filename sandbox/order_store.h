#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tillora::sandbox {

// One barcode payment as the sandbox pay server keeps it.
struct Order {
    std::int64_t id = 0;
    std::string tradeNo;   // the server's order number ("Out_trade_no")
    std::string clientNo;  // the client's order number as the bill list shows it
    std::string cuid;      // lower(dogno + client order number), unique per order
    std::string dogno;     // lower case
    std::string service;   // "A", "W", "D", "L" (Saobei) or "S" (Leshua): the endpoint
    int kind = 0;          // 0 WeChat Pay code, 1 Alipay code
    std::string total;
    std::string received;
    std::string state;         // "pending", "paid", "cancelled", "refunded"
    int paidAfterQueries = 0;  // pending orders: paid at this query; 0 never
    int queries = 0;
    bool noSuchTradeOnQuery = false;
    std::string createdAt;  // "YYYY-MM-DD HH:MM:SS", local time
    std::string code;       // the payment code the order was paid with
};

// Orders in SQLite (DATA/orders.db), so queries, refunds and bill lists agree
// across runs. Not thread-safe: the pay and account services share one store
// under one lock.
class OrderStore {
public:
    OrderStore() = default;
    ~OrderStore();
    OrderStore(const OrderStore&) = delete;
    OrderStore& operator=(const OrderStore&) = delete;

    std::string Open(const std::string& path);  // "OK" or the error

    // Stores a new order and gives it its server order number.
    Order Insert(Order order);
    void Update(const Order& order);  // state, received, queries

    std::optional<Order> FindByCuid(const std::string& cuid);
    // By the server order number as the protocol sends it: in lower case.
    std::optional<Order> FindByTradeNo(const std::string& out);

    // Orders of a merchant created in [begin, end] (texts "YYYY-MM-DD HH:MM:SS"),
    // cancelled ones left out, newest first.
    int CountFlows(const std::string& dogno, const std::string& begin, const std::string& end);
    std::vector<Order> FlowPage(const std::string& dogno, const std::string& begin,
                                const std::string& end, int offset, int limit);

private:
    std::optional<Order> FindOne(const char* where, const std::string& value);
    sqlite3* db_ = nullptr;
};

}  // namespace tillora::sandbox
