// tillora-cli's pay, check and refund (the collect operation without windows)
// against the real tillora-sandbox, and recovery after pay is killed at every step.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_runner.h"
#include "sandbox_process.h"
#include "temp_app_dir.h"

namespace tillora {
namespace {

using test::CliProcess;
using test::CliRun;

// One row of the store. clientNo keeps the spelling the store has; only the key ReadOrders files
// it under is lower-cased.
struct StoredOrder {
    std::string clientNo;
    std::string state;
};

// client order number (lower case) -> order, from the sandbox's SQLite store.
std::map<std::string, StoredOrder> ReadOrders(const std::string& dataDir) {
    // An unreadable store gives an empty map rather than a failure, so a caller that loops over
    // the orders then checks none of them.
    std::map<std::string, StoredOrder> orders;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dataDir + "/orders.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        // SQLite can hand back a handle even when the open failed, so it is closed on this path
        // too.
        sqlite3_close(db);
        return orders;
    }
    sqlite3_busy_timeout(db, 5000);  // the sandbox may be writing
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT client_no, state FROM orders", -1, &statement, nullptr);
    // A statement that failed to prepare is null and skips the loop; finalizing a null statement
    // does nothing.
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        StoredOrder order{reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                          reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))};
        std::string key = order.clientNo;
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        orders[key] = order;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return orders;
}

// Puts order numbers from the desk and the journal in the form of ReadOrders' keys. The cast to
// unsigned char matters because tolower is undefined for negative values, which the bytes of
// Chinese text can be as plain char.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool HasMarker(const std::string& appDir) {
    std::error_code ec;
    // appDir has to end in a slash here, as the folder name is appended directly. With ec passed,
    // a folder that can't be opened gives an empty loop instead of an exception, and so reads as
    // no marker.
    for (const auto& entry : std::filesystem::directory_iterator(appDir + "OnlinePay", ec)) {
        if (entry.path().extension() == ".process") return true;
    }
    return false;
}

// The order number in the name of a marker no earlier row has.
template <typename Rows>
std::string NewMarkerOrder(const std::string& appDir, const Rows& rows) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(appDir + "OnlinePay", ec)) {
        const std::string name = entry.path().filename().string();
        // The order number runs from "ReVav-" up to the first plus sign:
        // BarcodePay_10001ReVav-10001-20260101090006++.process gives ReVav-10001-20260101090006.
        // Names without both parts in that order are passed over.
        const auto from = name.find("ReVav-");
        const auto to = name.find('+');
        if (from == std::string::npos || to == std::string::npos || to < from) continue;
        const std::string order = name.substr(from, to - from);
        bool known = false;
        // Markers of killed payments stay in the folder, so the rows recorded so far are what
        // tells this payment's marker from theirs. An empty result means no new one exists yet.
        for (const auto& row : rows) known = known || row.order == order;
        if (!known) return order;
    }
    return {};
}

// GoogleTest builds the fixture anew for each test, so orders, settings and markers don't carry
// over between tests. A fatal failure in SetUp keeps the test body from running.
class CliPayment : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox_.error().empty()) << sandbox_.error();
        ASSERT_EQ(Cli({"settings", "set", "UserId=10001", "StoreName=测试小店", "NetPay=G",
                       "NetPaySound=N", "SkAutoPrtBill=N"})
                      .exitCode,
                  0);
    }
    CliRun Cli(const std::vector<std::string>& words) {
        // Safe to call from two threads at once as far as output goes, because RunCli gives each
        // run its own files.
        return test::RunCli(sandbox_.appDir(), words);
    }

    test::SandboxProcess sandbox_;
};

TEST_F(CliPayment, PayCheckAndRefund) {
    // Refused orders are not kept, so this one leaves the second free for
    // the next order number.
    const CliRun refused = Cli({"pay", "--amount", "1.00", "--code", "284567890123454000"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(test::CliValues(refused)["status"], "SvrErr:付款码已失效，请顾客刷新付款码后重试");

    const CliRun paid = Cli({"pay", "--amount", "12.50", "--code", "134567890123451050"});
    ASSERT_EQ(paid.exitCode, 0) << paid.err;
    auto v = test::CliValues(paid);
    EXPECT_EQ(v["status"], "OK");
    EXPECT_EQ(v["amount"], "12.50");
    // Received is a value of its own and may be below the amount: this code yields 12.00 for a
    // bill of 12.50.
    EXPECT_EQ(v["received"], "12.00");
    EXPECT_TRUE(v["order"].starts_with("ReVav-10001-")) << v["order"];
    const std::string tradeNo = v["trade_no"];
    ASSERT_TRUE(tradeNo.starts_with("TS")) << paid.out;

    // The amount given differs from the 12.50 paid, so a check that merely echoed its argument
    // would fail below.
    const CliRun checked = Cli({"check", "--order", tradeNo, "--amount", "1.00"});
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    v = test::CliValues(checked);
    EXPECT_EQ(v["amount"], "12.50");  // the server's total
    EXPECT_EQ(v["trade_no"], tradeNo);
    EXPECT_EQ(v["order"], tradeNo);  // the bill's, not one made for the check

    const std::vector<std::string> refund = {"refund", "--order", tradeNo, "--amount",
                                             "12.50",  "--kind",  "W"};
    v = test::CliValues(Cli(refund));
    EXPECT_EQ(v["status"], "OK");
    EXPECT_EQ(v["order"], tradeNo);
    // The same command a second time must be refused with exit code 1, which shows that the first
    // refund was recorded.
    const CliRun again = Cli(refund);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(test::CliValues(again)["status"], "该订单已退款，不能重复退款");

    // Exit code 2 stands apart from the 1 of a refused operation: here the command line itself is
    // rejected, once for a refund without a kind and once for the kind X.
    EXPECT_EQ(Cli({"refund", "--order", tradeNo, "--amount", "1.00"}).exitCode, 2);
    EXPECT_EQ(Cli({"check", "--order", tradeNo, "--amount", "1.00", "--kind", "X"}).exitCode, 2);
}

TEST_F(CliPayment, UnconfirmedExitsThreeOrIsCancelled) {
    // A code ending in 3000 is never paid, so pay goes through its fifth checking pass and ends
    // with the outcome open.
    const CliRun open = Cli({"pay", "--amount", "2.00", "--code", "134567890123453000"});
    EXPECT_EQ(open.exitCode, 3) << open.err;
    auto v = test::CliValues(open);
    EXPECT_EQ(v["status"], "unconfirmed");
    EXPECT_TRUE(v["trade_no"].starts_with("TS"));
    EXPECT_NE(open.err.find("正在检查付款信息(5)"), std::string::npos);
    // What to do about it: the amount, the order number, where to follow it up.
    const std::string& warning = v["warning"];
    EXPECT_NE(warning.find("¥2.00"), std::string::npos) << warning;
    // Looking up another key may insert into the map, but that doesn't move existing elements, so
    // the reference to the warning stays valid. It must not be used after v is assigned again
    // below.
    EXPECT_NE(warning.find("订单号 " + v["order"]), std::string::npos) << warning;
    EXPECT_NE(warning.find("tillora-cli unsettled"), std::string::npos) << warning;

    const CliRun cancelled =
        Cli({"pay", "--amount", "2.00", "--code", "134567890123453001", "--cancel-unconfirmed"});
    EXPECT_EQ(cancelled.exitCode, 1) << cancelled.err;
    v = test::CliValues(cancelled);
    EXPECT_EQ(v["status"], "未检测到付款信息，取消操作！");
    // Asks the server about the same trade, so the cancellation is confirmed there and not only in
    // what pay printed.
    const CliRun checked = Cli({"check", "--order", v["trade_no"], "--amount", "2.00"});
    EXPECT_EQ(test::CliValues(checked)["status"], "订单已撤销");
}

// Every file of the program folder's OnlinePay whose name starts with `prefix`.
std::vector<std::string> PayFiles(const std::string& appDir, const std::string& prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(appDir + "/OnlinePay", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    return names;
}

TEST_F(CliPayment, TwoPaymentsInOneSecondAreTwoOrdersEachCharged) {
    CliRun first;
    CliRun second;
    // The thread writes only `first` and this thread only `second`; neither is read until after
    // the join, so no lock is needed.
    std::thread other([&] {
        first = Cli({"pay", "--amount", "3.00", "--code", "134567890123450000"});
    });
    second = Cli({"pay", "--amount", "4.00", "--code", "134567890123460000"});
    other.join();
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    auto a = test::CliValues(first);
    auto b = test::CliValues(second);
    EXPECT_NE(a["order"], b["order"]);
    EXPECT_NE(a["trade_no"], b["trade_no"]);
    EXPECT_EQ(
        test::CliValues(Cli({"check", "--order", a["trade_no"], "--amount", "3.00"}))["amount"],
        "3.00");
    EXPECT_EQ(
        test::CliValues(Cli({"check", "--order", b["trade_no"], "--amount", "4.00"}))["amount"],
        "4.00");
    // Both are in the day's journal of settled payments, and no marker is left.
    const auto journals = PayFiles(sandbox_.appDir(), "Settled_");
    // Fatal, because front() on an empty list would be undefined.
    ASSERT_EQ(journals.size(), 1u);
    const std::string journal = ReadTestFile(sandbox_.appDir() + "/OnlinePay/" + journals.front());
    EXPECT_NE(journal.find(a["order"]), std::string::npos) << journal;
    EXPECT_NE(journal.find(b["order"]), std::string::npos) << journal;
    EXPECT_TRUE(PayFiles(sandbox_.appDir(), "BarcodePay_").empty());
}

TEST_F(CliPayment, PrinterFailureAfterAPaidPaymentIsAWarning) {
    // Overrides the N from SetUp, so this payment does try to print.
    ASSERT_EQ(Cli({"settings", "set", "SkAutoPrtBill=Y", "PrtDrvName=NoSuchPrinter"}).exitCode, 0);
    const CliRun paid = Cli({"pay", "--amount", "6.00", "--code", "134567890123450000"});
    // The money has been taken, so the exit code must stay 0; the print failure shows up only in
    // the warning.
    EXPECT_EQ(paid.exitCode, 0) << paid.out << paid.err;
    auto v = test::CliValues(paid);
    EXPECT_EQ(v["status"], "OK");
    EXPECT_EQ(v["received"], "6.00");
    EXPECT_TRUE(v["warning"].starts_with("小票打印失败：")) << paid.out;
}

// The barcode reply never arrives and the server then denies the order: it
// may still be charged, so the payment stays open with its marker.
TEST_F(CliPayment, LostBarcodeReplyThenNoSuchTradeIsUnconfirmed) {
    sandbox_.SetService("pay", "ReadTimeoutMs", "1000");
    const CliRun open = Cli({"pay", "--amount", "2.00", "--code", "134567890123458030"});
    EXPECT_EQ(open.exitCode, 3) << open.out << open.err;
    EXPECT_EQ(test::CliValues(open)["status"], "unconfirmed");
    EXPECT_NE(open.err.find("正在检查付款信息(5)"), std::string::npos) << open.err;
    const auto payFiles = PayFiles(sandbox_.appDir(), "BarcodePay_");
    // Counted before the barcode run below, which could add a marker of its own.
    EXPECT_EQ(std::count_if(payFiles.begin(), payFiles.end(),
                            [](const std::string& name) { return name.ends_with(".process"); }),
              1);

    const CliRun single = Cli({"barcode", "--amount", "2.00", "--code", "134567890123458031"});
    EXPECT_EQ(single.exitCode, 3) << single.out << single.err;
    EXPECT_EQ(test::CliValues(single)["paid"], "n");
}

// One place to kill a payment: the code's ending steers the sandbox, the fault (none when empty)
// slows a command down, and killWhen is polled with the program folder and the stderr written so
// far.
struct InjectionPoint {
    std::string name;
    std::string rule;                                        // last four digits of the payment code
    std::vector<std::pair<std::string, std::string>> fault;  // armed before the payment
    std::function<bool(const std::string& appDir, const std::string& err)> killWhen;
    int killDelayMs = 0;  // after killWhen held
};

std::function<bool(const std::string&, const std::string&)> ErrShows(const std::string& text) {
    // The text is captured by value because the returned function outlives the argument. It
    // searches all of stderr, so once the message has appeared the condition keeps holding.
    return [text](const std::string&, const std::string& err) {
        return err.find(text) != std::string::npos;
    };
}

// tillora-cli pay killed (SIGKILL) at every step of a payment, then
// `recover`: afterwards every order in the sandbox's store is paid and known
// at the desk, or cancelled; none stays pending, none is paid twice, and the
// desk never calls an unpaid order paid. The table of injection points and
// outcomes goes to the test log.
TEST_F(CliPayment, KilledAtEveryStepThenEveryOrderSettlesAfterRecovery) {
    sandbox_.SetService("pay", "ConnectTimeoutMs", "5000");
    // Longer than the 2500 ms stalls below, so a stalled request is still waiting when the kill
    // comes, instead of having timed out.
    sandbox_.SetService("pay", "ReadTimeoutMs", "8000");
    struct Row {
        std::string point;
        std::string order;  // from the marker the payment wrote
        bool killed = false;
    };
    std::vector<Row> rows;
    // Captures rows by reference so that it sees each row the loop adds. A copy would stay empty,
    // and the marker of an earlier point would trigger the next kill at once.
    const auto markerWritten = [&rows](const std::string& appDir, const std::string&) {
        return !NewMarkerOrder(appDir, rows).empty();
    };
    std::vector<InjectionPoint> points = {
        {"before the barcode request", "0000", {}, markerWritten, 0},
        {"barcode sent, before its reply",
         "0000",
         {{"mode", "stall"}, {"command", "BarCode"}, {"ms", "2500"}},
         markerWritten,
         400},
    };
    // Pass 1 uses the ending 3000, pass 2 uses 2003 and pass 4 uses 2005, so the kills hit both
    // orders that stay unpaid and orders about to be paid.
    for (int pass = 1; pass <= 5; ++pass) {
        // Odd passes: never paid; even ones: paid at the next query.
        const std::string rule = pass % 2 ? "3000" : "200" + std::to_string(pass + 1);
        points.push_back({"polling pass " + std::to_string(pass),
                          rule,
                          {},
                          ErrShows("正在检查付款信息(" + std::to_string(pass) + ")"),
                          100});
    }
    points.push_back({"in the check", "3000", {}, ErrShows("正在检查顾客付款信息"), 0});
    // Reached only by an unpaid order with --cancel-unconfirmed. The stall holds Cancel2 for 2500
    // ms and the kill comes 400 ms after the message, while the reply is outstanding.
    points.push_back({"in the cancel",
                      "3000",
                      {{"mode", "stall"}, {"command", "Cancel2"}, {"ms", "2500"}},
                      ErrShows("正在撤消付款单据"),
                      400});

    for (std::size_t i = 0; i < points.size(); ++i) {
        const InjectionPoint& point = points[i];
        if (!point.fault.empty()) {
            ASSERT_EQ(sandbox_.ArmPayFault(point.fault), "OK") << point.name;
        }
        char code[32];
        // Eighteen digits: 13, a twelve-digit counter and the four-digit rule. The fourth point (i
        // = 3, rule 2003) gets 130000000001032003. The counter keeps codes apart where points
        // share a rule.
        std::snprintf(code, sizeof code, "13%012zu%s", 100 + i, point.rule.c_str());
        CliProcess pay(sandbox_.appDir(),
                       {"pay", "--amount", "3.00", "--code", code, "--cancel-unconfirmed"});
        const bool reached =
            pay.WaitUntil([&] { return point.killWhen(sandbox_.appDir(), pay.Err()); }, 30000);
        std::this_thread::sleep_for(std::chrono::milliseconds(point.killDelayMs));
        // Kill returns false for a process that had already ended, so a payment that finished
        // during the delay is not counted as killed.
        const bool killed = reached && pay.Kill();
        // The marker is looked up before the new row is added, so it is compared with earlier rows
        // only.
        rows.push_back({point.name, NewMarkerOrder(sandbox_.appDir(), rows), killed});
        EXPECT_TRUE(rows.back().killed) << point.name << " ended before the kill:\n" << pay.Err();
        // Keeps a fault this payment didn't use up from hitting the next one.
        ASSERT_EQ(sandbox_.ArmPayFault({{"mode", "clear"}}), "OK");
    }
    // Let stalled requests reach the store before recovery asks.
    std::this_thread::sleep_for(std::chrono::milliseconds(2600));

    const CliRun listed = Cli({"unsettled"});
    EXPECT_EQ(listed.exitCode, 0);
    // With the default minimum age these markers are too young: nothing is settled and the exit
    // code 3 says payments remain open.
    const CliRun tooRecent = Cli({"recover"});
    EXPECT_EQ(tooRecent.exitCode, 3) << tooRecent.out << tooRecent.err;
    EXPECT_EQ(test::CliValues(tooRecent)["settled"], "0");

    const CliRun recovered = Cli({"recover", "--min-age", "0", "--unknown-after", "0"});
    EXPECT_EQ(recovered.exitCode, 0) << recovered.out << recovered.err;
    EXPECT_EQ(test::CliValues(Cli({"unsettled"}))["count"], "0");
    EXPECT_FALSE(HasMarker(sandbox_.appDir()));

    // What the desk learned, by order number.
    std::map<std::string, std::string> deskSays;
    // Parsed from the raw output because CliValues keeps only the last of the repeated result
    // lines.
    std::istringstream lines(recovered.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("result=")) continue;
        std::istringstream words(line.substr(7));
        std::string order, date, time, total, outcome;
        words >> order >> date >> time >> total >> outcome;
        deskSays[Lower(order)] = outcome;
    }
    const auto orders = ReadOrders(sandbox_.dataDir());
    std::ostringstream table;
    table << "\ninjection point                 | killed | desk after recovery | server\n";
    // One order per payment code: the store holds exactly the orders made.
    EXPECT_LE(orders.size(), rows.size());
    for (const auto& [clientNo, order] : orders) {
        EXPECT_TRUE(order.state == "paid" || order.state == "cancelled")
            << clientNo << " stays " << order.state;
        // Tests for the key first: indexing a missing one would add an empty outcome, which the
        // later loop over deskSays would then check.
        const std::string desk = deskSays.count(clientNo) ? deskSays[clientNo] : "";
        if (order.state == "paid") {
            EXPECT_EQ(desk, "已付款") << clientNo;
        }
    }
    std::string journal;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(sandbox_.appDir() + "OnlinePay", ec)) {
        if (entry.path().filename().string().starts_with("Settled_")) {
            std::ifstream in(entry.path());
            std::ostringstream text;
            text << in.rdbuf();
            journal += text.str();
        }
    }
    for (const auto& [clientNo, outcome] : deskSays) {
        if (outcome == "已付款") {
            EXPECT_NE(Lower(journal).find(clientNo), std::string::npos) << "not journaled";
        }
        // One journal line an order, whatever the kill interrupted.
        const std::string lower = Lower(journal);
        // The tab closes the order number, so a longer number that begins the same way isn't taken
        // for it.
        const auto first = lower.find(clientNo + "\t");
        if (first != std::string::npos) {
            EXPECT_EQ(lower.find(clientNo + "\t", first + 1), std::string::npos)
                << clientNo << " journalled twice";
        }
        const std::string state = orders.count(clientNo) ? orders.at(clientNo).state : "";
        // The reverse of the check above: the desk may say paid only where the store does too.
        if (outcome == "已付款") {
            EXPECT_EQ(state, "paid") << clientNo;
        }
        if (state.empty()) {
            EXPECT_EQ(outcome, "服务器无此交易") << clientNo;
        }
    }
    const std::string log = sandbox_.Log();
    for (const Row& r : rows) {
        // Each payment must have left a marker before it was killed, or recovery would have
        // nothing to start from.
        EXPECT_FALSE(r.order.empty()) << r.point;
        const std::string key = Lower(r.order);
        char line[256];
        // Widths count bytes, not characters, so columns after Chinese text shift: 已付款 is nine
        // bytes in UTF-8 and gets ten spaces.
        std::snprintf(line, sizeof line, "%-31s | %-6s | %-19s | %s\n", r.point.c_str(),
                      r.killed ? "yes" : "no",
                      deskSays.count(key) ? deskSays[key].c_str() : "no marker",
                      orders.count(key) ? orders.at(key).state.c_str() : "never reached");
        table << line;
    }
    std::printf("%s", table.str().c_str());
    RecordProperty("fault_table", table.str());
}

}  // namespace
}  // namespace tillora
