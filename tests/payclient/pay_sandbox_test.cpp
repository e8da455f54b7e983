// The pay server client against the real tillora-sandbox over loopback TLS.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "config/service_config.h"
#include "payclient/pay_marker.h"
#include "payclient/pay_operations.h"
#include "sandbox_process.h"
#include "silent_server.h"
#include "util/app_path.h"

namespace tillora {
namespace {

using test::SandboxProcess;
using test::SilentServer;

constexpr const char* kDogNo = "10001";

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// GoogleTest builds a new fixture object for each test, so no test sees the sandbox log, settings
// or order counter of another. Settings go into sandbox_, UseServices() loads them into the
// client, and the helpers below then call the client through urls_.
class PaySandbox : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so a sandbox that did
        // not start is reported once, here, and not as a row of payment failures.
        ASSERT_TRUE(sandbox_.error().empty()) << sandbox_.error();
        // Generous for a loaded machine; the time-out tests shorten them.
        sandbox_.SetService("pay", "ConnectTimeoutMs", "5000");
        sandbox_.SetService("pay", "ReadTimeoutMs", "5000");
        UseServices();
    }

    // Must follow every SetService() that is meant to affect the client: the reload picks up the
    // changed settings, and urls_ has to be rebuilt because its addresses come from the configured
    // Host.
    void UseServices() {
        SetAppPath(sandbox_.appDir());
        ReloadCurrentServiceConfig();
        ASSERT_EQ(CurrentServiceConfig().status, "OK");
        urls_ = BuildPayUrlDef("");
    }

    // One second is shorter than the delays the sandbox is told to make (3 s for the slow barcode,
    // 1500 ms for the stall fault), so the client gives up while the server is still working.
    void ShortReadTimeout() {
        sandbox_.SetService("pay", "ReadTimeoutMs", "1000");
        UseServices();
    }

    std::string NewOrder() {
        // The counter goes up before use, and adding 10000 keeps the tail at five digits: the
        // first order of a test is ReVav-10001-202401011210001, the second ends in 10002.
        return "ReVav-" + std::string(kDogNo) + "-2024010112" + std::to_string(10000 + ++orders_);
    }

    PayBarCodeResult Pay(const std::string& code, const std::string& order,
                         const std::string& payType = "W", const std::string& total = "12.50") {
        return PayBarCode(urls_, "", payType, "", "测试小店", kDogNo, "SK", order, code, total);
    }

    // tradeNo goes in as the server's number for the order and is passed by reference, so a test
    // can look at it again after the call. Left empty, it makes the order number do the finding.
    PayQueryResult Query(const std::string& order, std::string& tradeNo,
                         const std::string& payType = "W") {
        return PayQuery(urls_, payType, kDogNo, "SK", order, true, tradeNo);
    }

    // The marker is a file whose path is derived from the merchant and order number. The tests
    // look for it to see whether the client still treats a payment as open.
    bool MarkerExists(const std::string& order) {
        return std::filesystem::exists(PayMarkerPath(kDogNo, order, ""));
    }

    // A query whose WeChat Pay endpoint is `path` on the HTTPS listener.
    std::string QueryVia(const std::string& path, const std::string& listener = "pay-https") {
        PayEndpoints urls;
        // Slot 2 is the live WeChat Pay address that pay type "W" selects; the other slots stay
        // empty. The trade number below belongs to no order, so a query that does reach the pay
        // handler comes back as kNoSuchTrade, which tells it apart from one stopped on the way.
        urls.Urls[2] = sandbox_.Url(listener) + path;
        std::string tradeNo = "TS-unknown";
        return PayQuery(urls, "W", kDogNo, "SK", "ReVav-1", true, tradeNo).status;
    }

    // Lines of the sandbox log holding `part`, waiting a little for the line
    // of a request that is still being logged.
    int LoggedCount(const std::string& part, int expected) {
        // Polls every 20 ms for up to 3 s and stops as soon as enough lines are there. The count
        // is taken afresh after the loop, so the caller compares the real number, which may be
        // lower or higher than expected.
        for (int waited = 0; waited < 3000; waited += 20) {
            if (CountOf(sandbox_.Log(), part) >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return CountOf(sandbox_.Log(), part);
    }

    SandboxProcess sandbox_;
    PayEndpoints urls_;
    int orders_ = 0;
};

// The sandbox knows an order only as the protocol names it: "out" is the
// server's number; only an empty "out" lets "cuidold" (the BarCode's cuid)
// name it; only at the endpoint and for the merchant that made it.
TEST_F(PaySandbox, OrdersAreFoundOnlyAsTheProtocolNamesThem) {
    const std::string order = NewOrder();
    const PayBarCodeResult paid = Pay("134567890123450000", order);
    ASSERT_EQ(paid.paid, "y") << paid.status;
    // substr(6) cuts off the six characters of "ReVav-", so the second order becomes
    // X-10001-202401011210002.
    const std::string plainOrder = "X-" + NewOrder().substr(6);  // no "ReVav-": cuidold is sent
    ASSERT_EQ(Pay("134567890123450001", plainOrder).paid, "y");
    const struct {
        const char* name;
        std::string order;
        std::string tradeNo;  // the "out" it sends (lower-cased)
        std::string payType;
        std::string dogNo;
        std::string status;
    } cases[] = {
        {"server number", order, paid.serverTradeNo, "W", kDogNo, "OK"},
        {"cuid, out empty", order, "", "W", kDogNo, "OK"},
        {"client number in out", order, order, "W", kDogNo, kNoSuchTrade},
        {"another endpoint", order, paid.serverTradeNo, "A", kDogNo, kNoSuchTrade},
        {"another endpoint by cuid", order, "", "LW", kDogNo, kNoSuchTrade},
        {"another merchant", order, paid.serverTradeNo, "W", "10002", kNoSuchTrade},
        {"right cuid beside a wrong out", plainOrder, "TS-unknown", "W", kDogNo, kNoSuchTrade},
        {"right cuid, out empty", plainOrder, "", "W", kDogNo, "OK"},
    };
    for (const auto& c : cases) {
        // The table row is const while the query takes the trade number by reference, so each case
        // works on its own copy.
        std::string tradeNo = c.tradeNo;
        EXPECT_EQ(PayQuery(urls_, c.payType, c.dogNo, "SK", c.order, true, tradeNo).status,
                  c.status)
            << c.name;
    }
    // These two misses have to leave the order untouched, because the refund after them must still
    // succeed. The cancel passes the client's number where the server's belongs; the refund goes
    // to the endpoint of another pay type.
    EXPECT_EQ(CancelPayOrder(urls_, "W", kDogNo, order, order), kNoSuchTrade);
    EXPECT_EQ(PayRefund(urls_, "A", kDogNo, "SK", order, paid.serverTradeNo, "12.50"),
              kNoSuchTrade);
    // A refund names the order by its cuid when the server's number is not known.
    EXPECT_EQ(PayRefund(urls_, "W", kDogNo, "SK", order, "", "12.50"), "OK");
    // The refusal shows that the cuid in the refund before it and the server's number here lead to
    // the same order.
    EXPECT_EQ(PayRefund(urls_, "W", kDogNo, "SK", order, paid.serverTradeNo, "12.50"),
              "该订单已退款，不能重复退款");
}

TEST_F(PaySandbox, PaidAtOnceAndDifferentReceivedAmount) {
    // Each row pays a total of 12.50. The barcode ending in 1050 is the one where the merchant
    // receives less, 12.00, so the test can tell the amount charged from the amount received.
    const struct {
        std::string code;
        std::string payType;
        std::string received;
    } cases[] = {
        {"134567890123450000", "W", "12.50"}, {"284567890123450000", "A", "12.50"},
        {"2845678901230000", "LA", "12.50"},  {"134567890123451050", "SW", "12.00"},
        {"134567890123457000", "D", "12.50"},
    };
    for (const auto& c : cases) {
        const std::string order = NewOrder();
        const PayBarCodeResult paid = Pay(c.code, order, c.payType);
        EXPECT_EQ(paid.status, "OK") << c.code;
        EXPECT_EQ(paid.paid, "y") << c.code;
        EXPECT_EQ(paid.receiptAmount, c.received) << c.code;
        EXPECT_TRUE(paid.serverTradeNo.starts_with("TS")) << c.code;
        // A payment settled in its first reply leaves nothing to look up later, so no marker
        // remains.
        EXPECT_FALSE(MarkerExists(order)) << c.code;

        std::string tradeNo = paid.serverTradeNo;
        const PayQueryResult query = Query(order, tradeNo, c.payType);
        EXPECT_EQ(query.status, "OK");
        EXPECT_EQ(query.totalFee, "12.50");
        EXPECT_EQ(query.receiptAmount, c.received);
        EXPECT_EQ(tradeNo, paid.serverTradeNo);
    }
    // The "SW" row is the one that posts to this endpoint. The log line proves both the path
    // chosen for the pay type and that the request went out as HTTP/1.0.
    EXPECT_NE(sandbox_.Log().find("POST /pay/Leshua.ashx HTTP/1.0 -> BarCode"), std::string::npos)
        << sandbox_.Log();
}

TEST_F(PaySandbox, PendingPaidAtNthQueryWithMarkerUntilSettled) {
    const std::string order = NewOrder();
    const PayBarCodeResult pending = Pay("134567890123452003", order);
    // Status and paid answer different questions: "OK" says the server took the request, while
    // paid stays "n" until the money has come.
    ASSERT_EQ(pending.status, "OK");
    EXPECT_EQ(pending.paid, "n");
    EXPECT_TRUE(MarkerExists(order));
    std::string tradeNo = pending.serverTradeNo;
    // The first two queries find no payment yet and the third, after the loop, finds it paid.
    // tradeNo is carried through all three, as it would be in a polling desk.
    for (int query = 1; query <= 2; ++query) {
        const PayQueryResult notYet = Query(order, tradeNo);
        EXPECT_EQ(notYet.status, "没有查找到订单的【支付信息】！") << query;
        EXPECT_EQ(notYet.paid, "n");
    }
    const PayQueryResult paid = Query(order, tradeNo);
    EXPECT_EQ(paid.status, "OK");
    EXPECT_EQ(paid.paid, "y");
    EXPECT_EQ(paid.receiptAmount, "12.50");
}

TEST_F(PaySandbox, NeverPaidRefusedAndUnknownTrade) {
    const std::string never = NewOrder();
    const PayBarCodeResult pending = Pay("284567890123453000", never, "A");
    ASSERT_EQ(pending.status, "OK");
    std::string tradeNo = pending.serverTradeNo;
    // Three queries are as many as the order in the test above needed to become paid; this one
    // must still be open after them.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Query(never, tradeNo, "A").status, "没有查找到订单的【支付信息】！");
    }
    EXPECT_TRUE(MarkerExists(never));

    const std::string refused = NewOrder();
    EXPECT_EQ(Pay("134567890123454000", refused).status,
              "SvrErr:付款码已失效，请顾客刷新付款码后重试");
    // A refusal is a definite answer: no money moved, so no marker is left. The pending order
    // above and the unknown trade below keep theirs, because their outcome is not settled.
    EXPECT_FALSE(MarkerExists(refused));

    const std::string unknown = NewOrder();
    const PayBarCodeResult noSuch = Pay("134567890123455000", unknown);
    ASSERT_EQ(noSuch.status, "OK");
    std::string noSuchTrade = noSuch.serverTradeNo;
    EXPECT_EQ(Query(unknown, noSuchTrade).status, kNoSuchTrade);
    EXPECT_TRUE(MarkerExists(unknown));
}

TEST_F(PaySandbox, ReplySlowerThanReadTimeoutFailsOnceAndKeepsMarker) {
    ShortReadTimeout();
    const std::string order = NewOrder();
    // The order number is the only handle left after this call, since the reply that would carry
    // the server's number comes too late.
    const PayBarCodeResult slow = Pay("134567890123456030", order);  // answers after 3 s
    EXPECT_TRUE(
        slow.status.starts_with("连接到服务器出错，请检查网络状况或稍后再试！\r\n错误信息("))
        << slow.status;
    EXPECT_NE(slow.status.find("读取超时"), std::string::npos) << slow.status;
    EXPECT_TRUE(MarkerExists(order));
    // The server went on and took the money: the order's cuid finds it.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    std::string tradeNo;
    EXPECT_EQ(Query(order, tradeNo).status, "OK");
    // Looks for a second "BarCode" beyond the first. Were there none at all, npos + 1 would wrap
    // to 0 and the search would again end in npos, so this checks for at most one; the query above
    // shows that the one arrived.
    EXPECT_EQ(sandbox_.Log().find("BarCode", sandbox_.Log().find("BarCode") + 1), std::string::npos)
        << "the transport must not post the payment twice";
}

TEST_F(PaySandbox, RefundOnceThenRefusedAndCancelOnlyWhileUnpaid) {
    const std::string order = NewOrder();
    const PayBarCodeResult paid = Pay("134567890123450000", order);
    ASSERT_EQ(paid.paid, "y");
    EXPECT_EQ(PayRefund(urls_, "W", kDogNo, "SK", order, paid.serverTradeNo, "12.50"), "OK");
    EXPECT_EQ(PayRefund(urls_, "W", kDogNo, "SK", order, paid.serverTradeNo, "12.50"),
              "该订单已退款，不能重复退款");
    // The order has been refunded by now, yet the server still answers a cancel as for a paid
    // order: a refund does not make it cancellable again.
    EXPECT_EQ(CancelPayOrder(urls_, "W", kDogNo, order, paid.serverTradeNo),
              "订单已支付，不能撤销");

    const std::string pendingOrder = NewOrder();
    const PayBarCodeResult pending = Pay("134567890123453000", pendingOrder);
    ASSERT_EQ(pending.paid, "n");
    EXPECT_EQ(PayRefund(urls_, "W", kDogNo, "SK", pendingOrder, pending.serverTradeNo, "1.00"),
              "订单未支付，不能退款");
    EXPECT_EQ(CancelPayOrder(urls_, "W", kDogNo, pendingOrder, pending.serverTradeNo), "OK");
    // The cancelled order is still known to the server: the query reports the cancellation and not
    // kNoSuchTrade.
    std::string tradeNo = pending.serverTradeNo;
    EXPECT_EQ(Query(pendingOrder, tradeNo).status, "订单已撤销");
}

// A repeated request replays its order; a second customer under the same
// order number is never reported paid with the first one's money.
TEST_F(PaySandbox, RepeatedOrderNumberReplaysOnlyTheSameRequest) {
    const std::string order = NewOrder();
    PayBarCodeResult first = Pay("134567890123450000", order);
    ASSERT_EQ(first.paid, "y");
    // The result holds the lock for as long as it lives, which here would be to the end of the
    // test, so it is released before the same order number is paid again.
    first.lock.reset();  // the payment is over
    PayBarCodeResult again = Pay("134567890123450000", order);
    again.lock.reset();
    EXPECT_EQ(again.paid, "y");
    EXPECT_EQ(again.serverTradeNo, first.serverTradeNo);
    // Merchant, order number and total are unchanged; the barcode alone differs, and that is
    // enough for the server to see another request.
    const PayBarCodeResult other = Pay("134567890123460000", order);
    EXPECT_EQ(other.status, "SvrErr:订单号重复");
    EXPECT_EQ(other.paid, "n");
}

TEST_F(PaySandbox, BadSignatureIsRefused) {
    sandbox_.SetService("pay", "SignKey", "00000000000000000000000000000000");
    UseServices();
    const std::string order = NewOrder();
    // The server's own message reaches a payment's status behind "SvrErr:", but a query's status
    // without a prefix, as the next check shows.
    EXPECT_EQ(Pay("134567890123450000", order).status, "SvrErr:签名错误");
    std::string tradeNo = "TS1";
    EXPECT_EQ(Query(order, tradeNo).status, "签名错误");
    EXPECT_NE(sandbox_.Log().find("BarCode refused: 签名错误"), std::string::npos);
}

TEST_F(PaySandbox, PlainHttpPortServesTheSameOrders) {
    // A Host that carries a scheme keeps it, so the client speaks plain HTTP here; a bare host
    // name would be given https for the live slots.
    sandbox_.SetService("pay", "Host", sandbox_.Url("pay-http"));
    UseServices();
    EXPECT_TRUE(urls_.Urls[2].starts_with("http://127.0.0.1:"));
    const PayBarCodeResult paid = Pay("134567890123450000", NewOrder());
    EXPECT_EQ(paid.status, "OK");
    EXPECT_EQ(paid.paid, "y");
}

TEST_F(PaySandbox, OversizedOrUndecodableRepliesFail) {
    // "Err:" marks a failure of the transport itself, as here and for the 404 below. A reply that
    // arrives but does not parse shows up as the missing ResultCode node.
    EXPECT_EQ(QueryVia("/test/large"), "Err:服务器应答超过 1 MiB，已放弃");
    EXPECT_EQ(QueryVia("/test/notxml"), "节点【ResultCode】不存在!");
    // Replies that cannot pass into the 8-bit text are read as empty.
    EXPECT_EQ(QueryVia("/test/notutf8"), "节点【ResultCode】不存在!");
    EXPECT_EQ(QueryVia("/test/emoji"), "节点【ResultCode】不存在!");
    EXPECT_EQ(QueryVia("/no/such/path"), "Err:HTTP 错误 404");
}

TEST_F(PaySandbox, ServerThatNeverAnswersTimesOutWithoutRetry) {
    SilentServer silent;
    // Over plain HTTP there is no handshake to wait for, so the connection is made and the read
    // time-out is what ends the request.
    sandbox_.SetService("pay", "Host", "http://127.0.0.1:" + std::to_string(silent.port()));
    ShortReadTimeout();
    const std::string order = NewOrder();
    const PayBarCodeResult result = Pay("134567890123450000", order);
    EXPECT_EQ(result.status,
              "连接到服务器出错，请检查网络状况或稍后再试！\r\n错误信息(读取超时：服务器 1000 "
              "毫秒内没有应答)");
    EXPECT_TRUE(MarkerExists(order));
    // Leaves a moment for a second connection to show up in the count. The check must come before
    // the TLS request below, which uses the same listener and would add to it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(silent.accepted(), 1);

    // Over TLS the handshake never completes: the connect time-out ends it.
    HttpPostOptions options;
    options.connectTimeoutMs = 300;
    const HttpPostResult tls =
        HttpPostForm(silent.Url("https", "/pay/Alipay.ashx"), {"a=b"}, options);
    EXPECT_EQ(tls.status, "SSL connection timeout");
    // An address with an unsupported scheme, given by the caller, must not be reported as a
    // refused redirect, since no server sent one.
    EXPECT_EQ(HttpPostForm("ftp://127.0.0.1/x", {"a=b"}, options).status.find("拒绝重定向"),
              std::string::npos);
}

TEST_F(PaySandbox, WrongCaFailsTheHandshakeAndNothingIsAccepted) {
    // Both settings must end in libcurl's certificate error, which means the connection reached
    // the TLS handshake and was dropped there.
    for (const std::string& caFile :
         {std::string(TILLORA_TEST_DATA) + "/payclient/other_ca.pem", std::string()}) {
        sandbox_.SetService("pay", "CaFile", caFile);
        UseServices();
        const PayBarCodeResult result = Pay("134567890123450000", NewOrder());
        EXPECT_NE(result.status.find("SSL certificate problem"), std::string::npos)
            << result.status;
    }
    // A CA file that cannot be read has its own message, so a wrong path in the settings is not
    // mistaken for a bad certificate.
    sandbox_.SetService("pay", "CaFile", "/no/such/ca.pem");
    UseServices();
    EXPECT_NE(Pay("134567890123450000", NewOrder()).status.find("无法读取 CA 证书文件"),
              std::string::npos);
    // Covers all three payments above: the form is sent after the handshake, so a failed one
    // leaves no payment in the server's log.
    EXPECT_EQ(sandbox_.Log().find("BarCode"), std::string::npos) << sandbox_.Log();
}

TEST_F(PaySandbox, RedirectsKeepTheFormOnItsHostAndPostItOncePerUrl) {
    const struct {
        std::string path;
        std::string status;  // prefix
        int handled;         // Query2 requests that reached the pay handler
        // Rows that leave this out go to the HTTPS listener; the last two name the plain one.
        std::string listener = "pay-https";
    } cases[] = {
        {"/test/redirect/pay/WxNativePay.ashx", kNoSuchTrade, 1},
        {"/test/see-other/pay/WxNativePay.ashx", "Err:拒绝重定向：服务器已处理请求（HTTP 303）", 0},
        {"/test/elsewhere/pay/WxNativePay.ashx", "Err:拒绝重定向到其他主机：https://localhost:", 0},
        {"/test/downgrade/pay/WxNativePay.ashx", "Err:拒绝重定向到不安全的地址：http://", 0},
        {"/test/loop", "Err:拒绝重定向：循环", 0},
        // The same host moving a plain request to TLS is followed; another
        // host over plain HTTP is not.
        {"/test/upgrade/pay/WxNativePay.ashx", kNoSuchTrade, 1, "pay-http"},
        {"/test/elsewhere/pay/WxNativePay.ashx", "Err:拒绝重定向到其他主机：http://localhost:", 0,
         "pay-http"},
    };
    int handled = 0;
    for (const auto& c : cases) {
        const std::string status = QueryVia(c.path, c.listener);
        EXPECT_TRUE(status.starts_with(c.status)) << c.path << ": " << status;
        // The log is not cleared between rows, so the expected count is a running total: 1 after
        // the first row, still 1 through the loop row, and 2 from the upgrade row on.
        handled += c.handled;
        EXPECT_EQ(LoggedCount("-> Query2", handled), handled) << c.path;
    }

    // A payment sent into a redirect loop reaches the server once.
    PayEndpoints loop;
    loop.Urls[2] = sandbox_.Url("pay-https") + "/test/loop";
    const std::string order = NewOrder();
    const PayBarCodeResult paid = PayBarCode(loop, "", "W", "", "测试小店", kDogNo, "SK", order,
                                             "134567890123450000", "1.00");
    EXPECT_TRUE(paid.status.find("拒绝重定向：循环") != std::string::npos) << paid.status;
    // Two posts in all: one from the "/test/loop" row of the table and one from this payment. A
    // client that followed the loop even once would push the count higher.
    EXPECT_EQ(LoggedCount("POST /test/loop", 2), 2) << sandbox_.Log();
    EXPECT_TRUE(std::filesystem::exists(PayMarkerPath(kDogNo, order, "")));
}

TEST_F(PaySandbox, TricklingServerIsCutAtTheReadTimeout) {
    HttpPostOptions options;
    // These options are built by hand and not from the service settings, so the sandbox's CA has
    // to be named for the handshake to succeed.
    options.caFile = sandbox_.caFile();
    options.readTimeoutMs = 1000;
    const auto start = std::chrono::steady_clock::now();
    const HttpPostResult result =
        HttpPostForm(sandbox_.Url("pay-https") + "/test/trickle", {"a=b"}, options);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The bytes come far closer together than 1000 ms, so a limit on the silence between them
    // would never fire. The time-out has to cover the whole reply.
    EXPECT_EQ(result.status, "读取超时：服务器 1000 毫秒内没有应答");
    // A byte every 100 ms for 20 s; the old cap was connect + 3 x read.
    EXPECT_LT(elapsed, std::chrono::milliseconds(4000));
}

// Each fault of the server on the payment request: the desk never takes it
// as paid, the marker stays, and the order number then finds what the server
// really did.
TEST_F(PaySandbox, LostOrSpoiltPaymentReplyKeepsTheMarker) {
    ShortReadTimeout();
    const struct {
        std::string mode;
        std::string status;    // part of the barcode payment's status
        bool serverHandledIt;  // the order exists and is paid
    } cases[] = {
        {"stall", "读取超时", true},
        {"drop-before", "错误信息(", false},
        {"drop-after", "错误信息(", true},
        {"http500", "HTTP 错误 500", false},
        {"truncated", "节点【ResultCode】不存在!", true},
        {"invalid", "节点【ResultCode】不存在!", true},
    };
    for (const auto& c : cases) {
        // The fault is tied to the BarCode command, so the query that follows is answered
        // normally. It is armed anew for each row; the 1500 ms outlast the 1000 ms read time-out.
        ASSERT_EQ(sandbox_.ArmPayFault({{"mode", c.mode}, {"command", "BarCode"}, {"ms", "1500"}}),
                  "OK");
        const std::string order = NewOrder();
        const PayBarCodeResult result = PayBarCode(urls_, "", "W", "", "测试小店", kDogNo, "SK",
                                                   order, "134567890123450000", "2.00");
        EXPECT_NE(result.status.find(c.status), std::string::npos)
            << c.mode << ": " << result.status;
        EXPECT_NE(result.paid, "y") << c.mode;
        EXPECT_TRUE(std::filesystem::exists(PayMarkerPath(kDogNo, order, ""))) << c.mode;
        // The client stops waiting at 1000 ms and the stall ends at 1500 ms, so 700 ms more puts
        // the query about 200 ms after the server is done.
        if (c.mode == "stall") std::this_thread::sleep_for(std::chrono::milliseconds(700));
        // The reply never named the server's number: the order's cuid names it.
        std::string tradeNo;
        const PayQueryResult query = PayQuery(urls_, "W", kDogNo, "SK", order, true, tradeNo);
        // The two rows marked false fail before the server makes the order, so the query finds
        // nothing; in the others the money was taken although the desk saw an error.
        EXPECT_EQ(query.status, c.serverHandledIt ? "OK" : kNoSuchTrade) << c.mode;
    }

    // "No such trade" while the order is in fact paid: the next query tells.
    ASSERT_EQ(sandbox_.ArmPayFault({{"mode", "no-such-trade"}, {"command", "Query2"}}), "OK");
    const std::string order = NewOrder();
    const PayBarCodeResult pending = PayBarCode(urls_, "", "W", "", "测试小店", kDogNo, "SK", order,
                                                "134567890123452001", "2.00");
    ASSERT_EQ(pending.paid, "n");
    std::string tradeNo = pending.serverTradeNo;
    EXPECT_EQ(PayQuery(urls_, "W", kDogNo, "SK", order, true, tradeNo).status, kNoSuchTrade);
    EXPECT_EQ(PayQuery(urls_, "W", kDogNo, "SK", order, true, tradeNo).status, "OK");
    // An unknown mode is turned down with a message, so a misspelt mode in the table would fail
    // its ASSERT and not run as a test without a fault.
    EXPECT_EQ(sandbox_.ArmPayFault({{"mode", "sideways"}}), "unknown mode: sideways");
}

}  // namespace
}  // namespace tillora
