/*
 * Keeps orders in one SQLite table, so a payment taken in one run can still be queried or refunded
 * in the next. Open must succeed before the other calls, because they prepare their SQL on the
 * connection it sets. Statement wraps a prepared statement: it throws on a failed prepare or step
 * and finalizes in its destructor, so errors leave the methods as exceptions, while Open reports
 * its own as text. Insert writes an order's fixed fields once, Update changes the few that move,
 * and the lookups and pages rebuild an Order through ReadOrder.
 */
#include "sandbox/order_store.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace tillora::sandbox {
namespace {

// trade_no may be null because Insert learns the row id, and so the number, only after the row
// exists; a UNIQUE column in SQLite lets nulls repeat. AUTOINCREMENT doesn't hand out the id of a
// deleted row again. The index fits the merchant and time filter of CountFlows and FlowPage.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS orders ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " trade_no TEXT UNIQUE,"
    " client_no TEXT NOT NULL,"
    " cuid TEXT NOT NULL UNIQUE,"
    " dogno TEXT NOT NULL,"
    " service TEXT NOT NULL,"
    " kind INTEGER NOT NULL,"
    " total TEXT NOT NULL,"
    " received TEXT NOT NULL,"
    " state TEXT NOT NULL,"
    " paid_after INTEGER NOT NULL,"
    " queries INTEGER NOT NULL,"
    " no_such_trade INTEGER NOT NULL,"
    " created_at TEXT NOT NULL,"
    " code TEXT NOT NULL DEFAULT '');"
    "CREATE INDEX IF NOT EXISTS orders_flow ON orders (dogno, created_at);";

// ReadOrder picks columns by position, so this list and its indexes must change together: id is 0,
// state 9, code 14.
constexpr const char* kColumns =
    "id, trade_no, client_no, cuid, dogno, service, kind, total, received, state, paid_after,"
    " queries, no_such_trade, created_at, code";

// Databases made before the payment code was kept get the column.
constexpr const char* kAddCodeColumn =
    "ALTER TABLE orders ADD COLUMN code TEXT NOT NULL DEFAULT ''";

// A prepared statement with bound text/integer parameters.
class Statement {
public:
    // A failed prepare leaves stmt_ null, so nothing leaks although the destructor doesn't run
    // after a throwing constructor.
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter indexes start at 1, while the result columns of Text and Int start at 0.
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary may be bound.
    Statement& Bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.c_str(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    // True means a row is ready to read, false that the statement has finished. Any other result
    // throws, such as a duplicate cuid or a lock that outlasts the busy timeout.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(sqlite3_errmsg(db_));
    }
    std::string Text(int column) const {
        // A null column, such as a trade_no not yet set, reads as an empty text.
        const auto* text = sqlite3_column_text(stmt_, column);
        return text ? reinterpret_cast<const char*>(text) : "";
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

Order ReadOrder(const Statement& s) {
    Order o;
    o.id = s.Int(0);
    o.tradeNo = s.Text(1);
    o.clientNo = s.Text(2);
    o.cuid = s.Text(3);
    o.dogno = s.Text(4);
    o.service = s.Text(5);
    o.kind = static_cast<int>(s.Int(6));
    o.total = s.Text(7);
    o.received = s.Text(8);
    o.state = s.Text(9);
    o.paidAfterQueries = static_cast<int>(s.Int(10));
    o.queries = static_cast<int>(s.Int(11));
    o.noSuchTradeOnQuery = s.Int(12) != 0;
    o.createdAt = s.Text(13);
    o.code = s.Text(14);
    return o;
}

// "TS" + the creation time's digits + the row number: unique across runs.
std::string TradeNumber(const Order& order) {
    std::string digits;
    for (char c : order.createdAt) {
        if (c >= '0' && c <= '9') digits += c;
    }
    char serial[32];
    // Order 42 created at 07:08:09 gets a number ending in 070809000042. Order 1000042 has the
    // same last six digits, and there the time part tells the two apart.
    std::snprintf(serial, sizeof serial, "%06lld", static_cast<long long>(order.id % 1000000));
    return "TS" + digits + serial;
}

}  // namespace

// sqlite3_close accepts null, so a store that was never opened can be destroyed too.
OrderStore::~OrderStore() {
    sqlite3_close(db_);
}

std::string OrderStore::Open(const std::string& path) {
    // A failed open normally still leaves a handle, which supplies the message here and is closed
    // by the destructor.
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        return "cannot open " + path + ": " + sqlite3_errmsg(db_);
    }
    // Tests and tools read the store while the sandbox runs: wait for their
    // read to end instead of failing the payment with "database is locked".
    sqlite3_busy_timeout(db_, 5000);
    char* error = nullptr;
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string text = "cannot prepare " + path + ": " + (error ? error : "");
        sqlite3_free(error);
        return text;
    }
    sqlite3_exec(db_, kAddCodeColumn, nullptr, nullptr, nullptr);  // fails when already there
    return "OK";
}

// A cuid already stored makes Step throw, which is why BarCode looks it up first. The returned
// copy carries the id and tradeNo that the caller's order lacks.
Order OrderStore::Insert(Order order) {
    Statement insert(db_,
                     "INSERT INTO orders (client_no, cuid, dogno, service, kind, total, received,"
                     " state, paid_after, queries, no_such_trade, created_at, code)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, order.clientNo).Bind(2, order.cuid).Bind(3, order.dogno).Bind(4, order.service);
    insert.Bind(5, std::int64_t{order.kind}).Bind(6, order.total).Bind(7, order.received);
    insert.Bind(8, order.state).Bind(9, std::int64_t{order.paidAfterQueries});
    insert.Bind(10, std::int64_t{order.queries});
    insert.Bind(11, std::int64_t{order.noSuchTradeOnQuery ? 1 : 0}).Bind(12, order.createdAt);
    insert.Bind(13, order.code);
    insert.Step();
    order.id = sqlite3_last_insert_rowid(db_);
    order.tradeNo = TradeNumber(order);
    Statement number(db_, "UPDATE orders SET trade_no = ? WHERE id = ?");
    number.Bind(1, order.tradeNo).Bind(2, order.id).Step();
    return order;
}

// Finds the row by id; changes to other fields of the Order are not stored.
void OrderStore::Update(const Order& order) {
    Statement update(db_, "UPDATE orders SET state = ?, received = ?, queries = ? WHERE id = ?");
    update.Bind(1, order.state).Bind(2, order.received).Bind(3, std::int64_t{order.queries});
    update.Bind(4, order.id).Step();
}

// The condition is pasted into the SQL, so it has to be a constant with a single parameter; the
// value is bound.
std::optional<Order> OrderStore::FindOne(const char* where, const std::string& value) {
    Statement find(db_, std::string("SELECT ") + kColumns + " FROM orders WHERE " + where);
    find.Bind(1, value);
    if (!find.Step()) return std::nullopt;
    return ReadOrder(find);
}

std::optional<Order> OrderStore::FindByCuid(const std::string& cuid) {
    return FindOne("cuid = ?1", cuid);
}

std::optional<Order> OrderStore::FindByTradeNo(const std::string& out) {
    // Only the stored side is lowered, so a value starting with "TS" finds nothing where "ts"
    // matches.
    return FindOne("lower(trade_no) = ?1", out);
}

// Times compare as texts, which works because the zero-padded, year-first form sorts in time
// order; both ends are included. BarCode stores dogno in lower case, so the parameter is lowered
// to match.
int OrderStore::CountFlows(const std::string& dogno, const std::string& begin,
                           const std::string& end) {
    Statement count(db_,
                    "SELECT count(*) FROM orders WHERE dogno = lower(?) AND created_at >= ?"
                    " AND created_at <= ? AND state <> 'cancelled'");
    count.Bind(1, dogno).Bind(2, begin).Bind(3, end);
    // count(*) yields one row even when no order matches, so the result of Step needs no check.
    count.Step();
    return static_cast<int>(count.Int(0));
}

// The filter has to stay the same as in CountFlows, or the count and the pages disagree. The id
// breaks ties between orders of the same second, which keeps their order fixed from page to page.
// Limit 20 with offset 40 gives the 41st to 60th newest.
std::vector<Order> OrderStore::FlowPage(const std::string& dogno, const std::string& begin,
                                        const std::string& end, int offset, int limit) {
    Statement page(db_, std::string("SELECT ") + kColumns +
                            " FROM orders WHERE dogno = lower(?) AND created_at >= ?"
                            " AND created_at <= ? AND state <> 'cancelled'"
                            " ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?");
    page.Bind(1, dogno).Bind(2, begin).Bind(3, end).Bind(4, std::int64_t{limit});
    page.Bind(5, std::int64_t{offset});
    std::vector<Order> orders;
    while (page.Step()) orders.push_back(ReadOrder(page));
    return orders;
}

}  // namespace tillora::sandbox
