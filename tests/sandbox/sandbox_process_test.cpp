// tillora-sandbox as a program: first start, services.ini, restart on the same data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/service_config.h"
#include "payclient/pay_operations.h"
#include "sandbox_process.h"
#include "util/app_path.h"

namespace tillora {
namespace {

// Starts the program twice on one data folder. The first run creates keys and a paid order; the
// second must load the same key and still find the order.
TEST(SandboxProgram, WritesServicesAndKeepsOrdersAcrossRestarts) {
    const std::string dataDir = test::MakeTempDir();
    // Declared outside the block because the second run is compared with them after the first
    // process object is gone.
    std::string tradeNo;
    std::string payKey;
    {
        // The inner block ends this object's life before the second one starts, so the two never
        // use the data folder together.
        test::SandboxProcess first({}, dataDir);
        ASSERT_TRUE(first.error().empty()) << first.error();
        const ServiceConfigLoad load = LoadServiceConfig(first.appDir());
        ASSERT_EQ(load.status, "OK");
        EXPECT_EQ(load.config.pay.host, first.Url("pay-https"));
        EXPECT_EQ(load.config.pay.caFile, std::filesystem::absolute(dataDir + "/tls/ca.pem"));
        EXPECT_EQ(load.config.pay.signKey.size(), 32u);
        EXPECT_EQ(load.config.account.apiKey.size(), 28u);
        EXPECT_EQ(load.config.account.baseUrl, first.Url("account-https"));
        payKey = load.config.pay.signKey;
        // Masks out a single bit, read for others, since the private key must not be readable by
        // every user.
        EXPECT_EQ(std::filesystem::status(dataDir + "/tls/server.key").permissions() &
                      std::filesystem::perms::others_read,
                  std::filesystem::perms::none);
        // The program folder's copy carries the keys too.
        EXPECT_EQ(std::filesystem::status(first.appDir() + "services.ini").permissions() &
                      (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none);

        // The path must change before the reload, which then reads the services.ini of this
        // sandbox. The same pair is repeated for the second process; without it the query would
        // use the first one's configuration.
        SetAppPath(first.appDir());
        ReloadCurrentServiceConfig();
        // The code ends in 0000, which the sandbox settles at once, so a trade number is available
        // without a further query.
        const PayBarCodeResult paid =
            PayBarCode(BuildPayUrlDef(""), "", "W", "", "店", "10001", "SK", "ReVav-10001-9",
                       "134567890123450000", "5.00");
        ASSERT_EQ(paid.status, "OK");
        tradeNo = paid.serverTradeNo;
        const std::string log = first.Log();
        EXPECT_NE(log.find("pay-https 127.0.0.1 POST /pay/WxNativePay.ashx HTTP/1.0 -> BarCode " +
                           tradeNo + " paid"),
                  std::string::npos)
            << log;
    }
    test::SandboxProcess second({}, dataDir);
    ASSERT_TRUE(second.error().empty()) << second.error();
    // An equal key shows that it is read back from the data folder and not generated anew at each
    // start.
    EXPECT_EQ(LoadServiceConfig(second.appDir()).config.pay.signKey, payKey);
    SetAppPath(second.appDir());
    ReloadCurrentServiceConfig();
    std::string found = tradeNo;
    // Asks for the order by the number used in the first run, so "OK" depends on the stored order.
    EXPECT_EQ(PayQuery(BuildPayUrlDef(""), "W", "10001", "SK", "ReVav-10001-9", true, found).status,
              "OK");
    std::filesystem::remove_all(dataDir);
}

TEST(SandboxProgram, BusyPortIsReported) {
    test::SandboxProcess first;
    ASSERT_TRUE(first.error().empty()) << first.error();
    // Takes the text after the last colon of the URL, which is the port; the scheme has an earlier
    // colon.
    const std::string port = first.Url("pay-http").substr(first.Url("pay-http").rfind(':') + 1);
    // The first process is still alive here and holds the port, so the second one's listen must
    // fail and name the service and address.
    test::SandboxProcess second({"--pay-http-port", port});
    EXPECT_NE(second.error().find("pay-http: cannot listen on 127.0.0.1:" + port),
              std::string::npos)
        << second.error();
}

}  // namespace
}  // namespace tillora
