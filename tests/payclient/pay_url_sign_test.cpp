/*
 * Checks the steps that prepare a payment request before it is sent: a host becomes a table of
 * endpoints, the pay type and test mode pick one of them, and the fields are signed and encoded as
 * a form body. The table holds pairs, the live address in the even slot and its test twin in the
 * odd one after it. The tests that depend on files create a temporary application directory first,
 * because the configured host and the test switch are read from there.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/service_config.h"
#include "payclient/pay_form.h"
#include "payclient/pay_sign.h"
#include "payclient/pay_url.h"
#include "temp_app_dir.h"

namespace tillora {
namespace {

TEST(BuildPayUrlDef, SchemesAndTestHosts) {
    const struct {
        std::string host;
        std::string slot0;
        std::string slot1;
    } cases[] = {
        {"www.example.cn", "https://www.example.cn/pay/Alipay.ashx",
         "http://test.example.cn/pay/Alipay.ashx"},
        {"pay.example.cn", "https://pay.example.cn/pay/Alipay.ashx",
         "http://paytest.example.cn/pay/Alipay.ashx"},
        {"WWW.Pay.cn", "https://WWW.Pay.cn/pay/Alipay.ashx",
         "http://test.paytest.cn/pay/Alipay.ashx"},
        {"https://www.example.cn:8443", "https://www.example.cn:8443/pay/Alipay.ashx",
         "https://test.example.cn:8443/pay/Alipay.ashx"},
        {"HTTP://127.0.0.1:8080", "HTTP://127.0.0.1:8080/pay/Alipay.ashx",
         "HTTP://127.0.0.1:8080/pay/Alipay.ashx"},
    };
    for (const auto& c : cases) {
        const PayEndpoints def = BuildPayUrlDef(c.host);
        EXPECT_EQ(def.Urls[0], c.slot0);
        EXPECT_EQ(def.Urls[1], c.slot1);
    }
    const PayEndpoints def = BuildPayUrlDef("www.example.cn");
    const std::vector<std::string> paths = {"/pay/Alipay.ashx",
                                            "/pay/WxNativePay.ashx",
                                            "/pay/DuolabaoPay.ashx",
                                            "/pay/Saobei.ashx",
                                            "/pay/api/MemberCardTrade.aspx",
                                            "/pay/api/Member.aspx",
                                            "/pay/api/App.aspx",
                                            "/pay/Leshua.ashx"};
    // Path k fills slots 2k and 2k + 1: WxNativePay, k = 1, sits in 2 and 3, and Leshua, k = 7, in
    // 14 and 15.
    for (std::size_t k = 0; k < paths.size(); ++k) {
        EXPECT_EQ(def.Urls[2 * k], "https://www.example.cn" + paths[k]);
        EXPECT_EQ(def.Urls[2 * k + 1], "http://test.example.cn" + paths[k]);
    }
}

TEST(BuildPayUrlDef, EmptyHostTakesConfiguredHost) {
    TempAppDir dir;
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the reload reads it.
    std::ofstream(dir.File("services.ini")) << "[pay]\nHost=www.configured.cn\n";
    ReloadCurrentServiceConfig();
    EXPECT_EQ(BuildPayUrlDef("").Urls[2], "https://www.configured.cn/pay/WxNativePay.ashx");
    EXPECT_EQ(BuildPayUrlDef("").Urls[3], "http://test.configured.cn/pay/WxNativePay.ashx");
}

TEST(SelectPayUrl, PayTypeChoosesSlot) {
    const PayEndpoints def = BuildPayUrlDef("www.x.cn");
    // The code must match whole and in upper case: "w" and "DW" get no endpoint, although "W" and
    // "D" do. LW and LA share one endpoint, as do SW and SA.
    const struct {
        std::string payType;
        std::string path;  // empty: no endpoint
    } cases[] = {
        {"A", "/pay/Alipay.ashx"},
        {"W", "/pay/WxNativePay.ashx"},
        {"D", "/pay/DuolabaoPay.ashx"},
        {"LW", "/pay/Saobei.ashx"},
        {"LA", "/pay/Saobei.ashx"},
        {"SW", "/pay/Leshua.ashx"},
        {"SA", "/pay/Leshua.ashx"},
        {"w", ""},
        {"a", ""},
        {"", ""},
        {"X", ""},
        {"DW", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SelectPayUrl(def, c.payType, false),
                  c.path.empty() ? "" : "https://www.x.cn" + c.path)
            << c.payType;
        EXPECT_EQ(SelectPayUrl(def, c.payType, true),
                  c.path.empty() ? "" : "http://test.x.cn" + c.path)
            << c.payType;
    }
}

TEST(SelectPayUrl, DebugTestFileSwitchesOnEveryCall) {
    TempAppDir dir;
    const PayEndpoints def = BuildPayUrlDef("www.x.cn");
    EXPECT_FALSE(IsPayTestMode());
    EXPECT_EQ(SelectPayUrl(def, "A"), "https://www.x.cn/pay/Alipay.ashx");
    // The file is empty; its presence alone turns test mode on. The endpoint table was built
    // before it existed, so the switch lies in the choice of slot, and removing the file takes
    // effect at the next call.
    std::ofstream(dir.File("Debug.test")) << "";
    EXPECT_TRUE(IsPayTestMode());
    EXPECT_EQ(SelectPayUrl(def, "A"), "http://test.x.cn/pay/Alipay.ashx");
    std::filesystem::remove(dir.File("Debug.test"));
    EXPECT_EQ(SelectPayUrl(def, "A"), "https://www.x.cn/pay/Alipay.ashx");
}

// Expected values computed independently (Python hashlib over the GBK bytes).
TEST(SignPayRequest, Md5OverGbkBytesInLowerCase) {
    // The literals are UTF-8, so the signer has to convert them to GBK before hashing. A digest
    // over the UTF-8 bytes would differ for any field with Chinese text.
    const std::string key = "7aF3c9E1b5D04e8A2f6C1d9B3e7a0F5c";
    EXPECT_EQ(SignPayRequest({{"body", "测试小店-消费"},
                              {"cuid", "10001revav-10001-20240101120000"},
                              {"dogno", "10001"},
                              {"dynamicid", "134567890123456789"},
                              {"member", ""},
                              {"subject", "测试小店-消费付款"},
                              {"total", "12.50"}},
                             key),
              "2a28d8f90cade5fc3a8f33fa71447ec9");
    EXPECT_EQ(SignPayRequest({{"amount", "1&2=3+4"}, {"reason", "撤消付款"}}, key),
              "b9493dd9fcf4349c3977995f7c3e9a18");
    EXPECT_EQ(SignPayRequest({{"member", ""}}, "0123456789abcdefABCDEF0123456789"),
              "baaa4cabcb0abe5ac64699f0ad5dda2c");
}

// Left as it is, the value in "v=a&b=c+d" would end at "a" and start a new field "b"; encoded, it
// stays one value. A space becomes %20 and not "+". Chinese text is sent as its UTF-8 bytes, three
// per character here, although the signature is taken over GBK.
TEST(EncodeFormBody, ValuesCannotEscapeTheirField) {
    const struct {
        std::vector<std::string> lines;
        std::string body;
    } cases[] = {
        {{"ActionCmd=BarCode", "xml=y"}, "ActionCmd=BarCode&xml=y"},
        {{"member=", "total=12.50"}, "member=&total=12.50"},
        {{"v=a&b=c+d"}, "v=a%26b%3Dc%2Bd"},
        {{"v=#%*<>[]"}, "v=%23%25%2A%3C%3E%5B%5D"},
        {{"v=a b\tc"}, "v=a%20b%09c"},
        {{"v=/path?x;y:z~!'()$,@"}, "v=/path?x;y:z~!'()$,@"},
        {{"body=小店"}, "body=%E5%B0%8F%E5%BA%97"},
        {{"k=x=y"}, "k=x%3Dy"},  // only the first "=" separates
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeFormBody(c.lines), c.body);
}

}  // namespace
}  // namespace tillora
