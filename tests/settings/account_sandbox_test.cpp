// The account web API client against the real tillora-sandbox.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/service_config.h"
#include "payclient/pay_operations.h"
#include "sandbox_process.h"
#include "settings/account_api.h"
#include "util/app_path.h"

namespace tillora {
namespace {

// Wide enough that orders made during the run fall inside it, so a wrong count cannot come from
// the time filter.
constexpr const char* kBegin = "2000-01-01 00:00:00";
constexpr const char* kEnd = "2099-12-31 23:59:59";

// GoogleTest builds a new fixture for every TEST_F and sandbox_ is a member, so each test gets its
// own sandbox process and the orders one test stores do not change the counts in another.
class AccountSandbox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox_.error().empty()) << sandbox_.error();
        UseServices();
    }
    // Points the client at the sandbox's folder and reloads, so a test calls it again after each
    // sandbox_.SetService to pick up the changed value.
    void UseServices() {
        SetAppPath(sandbox_.appDir());
        ReloadCurrentServiceConfig();
        ASSERT_EQ(CurrentServiceConfig().status, "OK");
    }

    // The password of this extra account holds &, =, + and a space, which have a meaning in
    // form-encoded text. Its login can succeed only if they arrive unchanged.
    test::SandboxProcess sandbox_{{"--account", "Cashier7:Pw&=+ 7"}};
};

TEST_F(AccountSandbox, LoginOverHttpsAndPlainHttp) {
    EXPECT_TRUE(CurrentServiceConfig().config.account.baseUrl.starts_with("https://"));
    const AccountLoginResult ok = AccountLogin("10001", "demo1234", "测试小店");
    EXPECT_EQ(ok.status, "OK");
    EXPECT_EQ(ok.message, "登录成功");
    // Upper-case user numbers are signed in lower case but sent as typed.
    EXPECT_EQ(AccountLogin("SHOP02", "Shop#02", "").status, "OK");
    EXPECT_EQ(AccountLogin("cashier7", "Pw&=+ 7", "").status, "OK");
    EXPECT_EQ(AccountLogin("10001", "wrong", "").status, "账号或密码错误");
    EXPECT_EQ(AccountLogin("99999", "demo1234", "").status, "账号或密码错误");

    sandbox_.SetService("account", "BaseUrl", sandbox_.Url("account-http"));
    UseServices();
    EXPECT_EQ(AccountLogin("10001", "demo1234", "").status, "OK");

    // The BaseUrl set above stays in force, so this login goes over plain HTTP too. The
    // credentials are the ones that just worked, so the status must speak of data access and not
    // of a wrong password.
    sandbox_.SetService("account", "ApiKey", "0000000000000000000000000000");
    UseServices();
    EXPECT_EQ(AccountLogin("10001", "demo1234", "").status, "数据访问失败");
    const std::string log = sandbox_.Log();
    EXPECT_EQ(log.find("demo1234"), std::string::npos) << "passwords never reach the log";
}

TEST_F(AccountSandbox, FlowListPagesTheStoredOrders) {
    const PayEndpoints urls = BuildPayUrlDef("");
    for (int i = 0; i < 12; ++i) {
        // Starting at 10 keeps the suffix at two digits, 10 to 21, so the twelve order numbers are
        // distinct and equally long.
        const std::string order = "ReVav-SHOP02-202401011200" + std::to_string(10 + i);
        // Saobei Alipay, paid (status 14 on the server); the last two stay pending.
        const std::string code = i < 10 ? "284567890123450000" : "284567890123453000";
        ASSERT_EQ(PayBarCode(urls, "", "LA", "", "店", "SHOP02", "SK", order, code, "1.25").status,
                  "OK");
    }
    const PayBarCodeResult refunded = PayBarCode(urls, "", "W", "", "店", "SHOP02", "SK",
                                                 "ReVav-SHOP02-W", "134567890123450000", "3.00");
    ASSERT_EQ(
        PayRefund(urls, "W", "SHOP02", "SK", "ReVav-SHOP02-W", refunded.serverTradeNo, "3.00"),
        "OK");

    std::vector<BillRow> rows;
    FlowListResult page = GetFlowList(rows, "SHOP02", kBegin, kEnd, 0, 10);
    ASSERT_EQ(page.status, "OK");
    EXPECT_EQ(page.total, 13);
    ASSERT_EQ(rows.size(), 10u);
    // Page indexes start at 0, so index 1 with size 10 holds what is left of the 12 Alipay orders
    // and the one WeChat order: 3 rows.
    FlowListResult last = GetFlowList(rows, "SHOP02", kBegin, kEnd, 1, 10);
    EXPECT_EQ(last.total, 13);
    ASSERT_EQ(rows.size(), 3u) << "the table is emptied before each page";

    // Counting over both pages keeps these checks independent of the order in which the rows are
    // listed.
    int paidAlipay = 0, pending = 0, refundedWeChat = 0;
    for (int pageIndex = 0; pageIndex < 2; ++pageIndex) {
        GetFlowList(rows, "SHOP02", kBegin, kEnd, pageIndex, 10);
        for (const BillRow& row : rows) {
            if (row.iStatus == 11 && row.PayChannel == 1 && row.doReturn == "退单") ++paidAlipay;
            if (row.iStatus == 0 && row.doPrint.empty() && row.doReturn == "检查") ++pending;
            // The server knows the order number only from the lower-cased cuid.
            if (row.iStatus == 22 && row.PayChannel == 0 && row.OutTradeNo == "ReVav-shop02-w") {
                ++refundedWeChat;
                EXPECT_DOUBLE_EQ(row.PayAmt, 3.0);
            }
        }
    }
    EXPECT_EQ(paidAlipay, 10);
    EXPECT_EQ(pending, 2);
    EXPECT_EQ(refundedWeChat, 1);

    EXPECT_EQ(
        GetFlowList(rows, "SHOP02", "2000-01-01 00:00:00", "2000-01-02 00:00:00", 0, 10).status,
        "OK");
    EXPECT_TRUE(rows.empty());
    // An existing account without orders gives a total of 0, while an unknown one gives a status
    // of its own.
    EXPECT_EQ(GetFlowList(rows, "10001", kBegin, kEnd, 0, 10).total, 0);
    EXPECT_EQ(GetFlowList(rows, "nobody", kBegin, kEnd, 0, 10).status, "账号不存在");
    // A page larger than the server allows is refused, and said to be.
    const FlowListResult tooLarge = GetFlowList(rows, "SHOP02", kBegin, kEnd, 0, 101);
    EXPECT_EQ(tooLarge.status, "分页参数无效");
    EXPECT_TRUE(tooLarge.refused);
    EXPECT_FALSE(GetFlowList(rows, "SHOP02", kBegin, kEnd, 0, 100).refused);
}

}  // namespace
}  // namespace tillora
