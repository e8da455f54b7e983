// The pay transport against tillora-sandbox: where redirects may take the
// signed form, how long a trickling server can hold a request, and what a
// payment looks like when the server's reply is lost or spoilt.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "config/service_config.h"
#include "payclient/pay_marker.h"
#include "payclient/pay_operations.h"
#include "sandbox_process.h"
#include "util/app_path.h"

namespace tillora {
namespace {

using test::SandboxProcess;

constexpr const char* kDogNo = "10001";

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class PayTransport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox_.error().empty()) << sandbox_.error();
        sandbox_.SetService("pay", "ConnectTimeoutMs", "5000");
        sandbox_.SetService("pay", "ReadTimeoutMs", "5000");
        UseServices();
    }

    void UseServices() {
        SetAppPath(sandbox_.appDir());
        ReloadCurrentServiceConfig();
        ASSERT_EQ(CurrentServiceConfig().status, "OK");
        urls_ = BuildPayUrlDef("");
    }

    std::string NewOrder() {
        return "ReVav-" + std::string(kDogNo) + "-2024010113" + std::to_string(10000 + ++orders_);
    }

    // A query whose WeChat Pay endpoint is `path` on the HTTPS listener.
    std::string QueryVia(const std::string& path) {
        TPayUrlDef urls;
        urls.Urls[2] = sandbox_.Url("pay-https") + path;
        std::string tradeNo = "TS-unknown";
        return PayQuery(urls, "W", kDogNo, "SK", "ReVav-1", true, tradeNo).status;
    }

    // Lines of the sandbox log holding `part`, waiting a little for the line
    // of a request that is still being logged.
    int LoggedCount(const std::string& part, int expected) {
        for (int waited = 0; waited < 3000; waited += 20) {
            if (CountOf(sandbox_.Log(), part) >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return CountOf(sandbox_.Log(), part);
    }

    SandboxProcess sandbox_;
    TPayUrlDef urls_;
    int orders_ = 0;
};

TEST_F(PayTransport, RedirectsKeepTheFormOnItsHostAndPostItOncePerUrl) {
    const struct {
        std::string path;
        std::string status;  // prefix
        int handled;         // Query2 requests that reached the pay handler
    } cases[] = {
        {"/test/redirect/pay/WxNativePay.ashx", kNoSuchTrade, 1},
        {"/test/see-other/pay/WxNativePay.ashx", "Err:拒绝重定向：服务器已处理请求（HTTP 303）", 0},
        {"/test/elsewhere/pay/WxNativePay.ashx", "Err:拒绝重定向到其他主机：https://localhost:", 0},
        {"/test/downgrade/pay/WxNativePay.ashx", "Err:拒绝重定向到不安全的地址：http://", 0},
        {"/test/loop", "Err:拒绝重定向：循环", 0},
    };
    int handled = 0;
    for (const auto& c : cases) {
        const std::string status = QueryVia(c.path);
        EXPECT_TRUE(status.starts_with(c.status)) << c.path << ": " << status;
        handled += c.handled;
        EXPECT_EQ(LoggedCount("-> Query2", handled), handled) << c.path;
    }

    // A payment sent into a redirect loop reaches the server once.
    TPayUrlDef loop;
    loop.Urls[2] = sandbox_.Url("pay-https") + "/test/loop";
    const std::string order = NewOrder();
    const PayBarCodeResult paid = PayBarCode(loop, "", "W", "", "测试小店", kDogNo, "SK", order,
                                             "134567890123450000", "1.00");
    EXPECT_TRUE(paid.status.find("拒绝重定向：循环") != std::string::npos) << paid.status;
    EXPECT_EQ(LoggedCount("POST /test/loop", 2), 2) << sandbox_.Log();
    EXPECT_TRUE(std::filesystem::exists(PayMarkerPath(kDogNo, order, "")));
}

TEST_F(PayTransport, TricklingServerIsCutAtTheReadTimeout) {
    HttpPostOptions options;
    options.caFile = sandbox_.caFile();
    options.readTimeoutMs = 1000;
    const auto start = std::chrono::steady_clock::now();
    const HttpPostResult result =
        HttpPostForm(sandbox_.Url("pay-https") + "/test/trickle", {"a=b"}, options);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.status, "读取超时：服务器 1000 毫秒内没有应答");
    // A byte every 100 ms for 20 s; the old cap was connect + 3 x read.
    EXPECT_LT(elapsed, std::chrono::milliseconds(4000));
}

// Each fault of the server on the payment request: the desk never takes it
// as paid, the marker stays, and the order number then finds what the server
// really did.
TEST_F(PayTransport, LostOrSpoiltPaymentReplyKeepsTheMarker) {
    sandbox_.SetService("pay", "ReadTimeoutMs", "1000");
    UseServices();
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
        ASSERT_EQ(sandbox_.ArmPayFault({{"mode", c.mode}, {"command", "BarCode"}, {"ms", "1500"}}),
                  "OK");
        const std::string order = NewOrder();
        const PayBarCodeResult result = PayBarCode(urls_, "", "W", "", "测试小店", kDogNo, "SK",
                                                   order, "134567890123450000", "2.00");
        EXPECT_NE(result.status.find(c.status), std::string::npos)
            << c.mode << ": " << result.status;
        EXPECT_NE(result.paid, "y") << c.mode;
        EXPECT_TRUE(std::filesystem::exists(PayMarkerPath(kDogNo, order, ""))) << c.mode;
        if (c.mode == "stall") std::this_thread::sleep_for(std::chrono::milliseconds(700));
        std::string tradeNo = order;
        const PayQueryResult query = PayQuery(urls_, "W", kDogNo, "SK", order, true, tradeNo);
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
    EXPECT_EQ(sandbox_.ArmPayFault({{"mode", "sideways"}}), "unknown mode: sideways");
}

}  // namespace
}  // namespace tillora
