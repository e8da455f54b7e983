/*
 * Checks the client side of the account service: reading its JSON replies, turning flow records
 * into table rows, and building the request address and signatures. The reply tests are tables of
 * literal JSON with the expected status, with stress on numbers that do not fit their field. The
 * address and signature tests write a services.ini into a temporary folder and reload the
 * process-wide configuration before calling the functions, so the reload has to follow the write.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "config/service_config.h"
#include "settings/account_api.h"
#include "temp_app_dir.h"

namespace tillora {
namespace {

// The status covers transport and format only. AccessCode must be 1 for "OK", while a BizCode of
// 0, such as a wrong password, still parses as "OK" and is left to the caller. Codes may come as
// numbers or as digit strings, and a numeric Message is turned into text.
TEST(ParseJsResult, EnvelopeAndFailureTexts) {
    const struct {
        std::string reply;
        std::string status;
        int accessCode;
        int bizCode;
        std::string message;
    } cases[] = {
        {R"({"AccessCode":1,"BizCode":1,"Message":"登录成功"})", "OK", 1, 1, "登录成功"},
        {R"({"AccessCode":1,"BizCode":0,"Message":"密码错误"})", "OK", 1, 0, "密码错误"},
        {R"({"AccessCode":"1","BizCode":"1","Message":7})", "OK", 1, 1, "7"},
        {R"({"AccessCode":0,"BizCode":1,"Message":"x"})", "数据访问失败", 0, 1, "x"},
        {R"({"AccessCode":2,"BizCode":1})", "数据访问失败", 2, 1, ""},
        {R"({"BizCode":1})", "应答字段【AccessCode】无效", 0, 0, ""},
        // Outside 32 bits a number is invalid, not wrapped (4294967297 would read as 1).
        {R"({"AccessCode":4294967297,"BizCode":1})", "应答字段【AccessCode】无效", 0, 0, ""},
        {R"({"AccessCode":1,"BizCode":-4294967295})", "应答字段【BizCode】无效", 0, 0, ""},
        {R"({"AccessCode":"4294967297","BizCode":1})", "应答字段【AccessCode】无效", 0, 0, ""},
        {R"({"AccessCode":1,"BizCode":18446744073709551617})", "应答字段【BizCode】无效", 0, 0, ""},
        {R"({"AccessCode":1.0,"BizCode":1})", "应答字段【AccessCode】无效", 0, 0, ""},
        {R"({"AccessCode":2147483647,"BizCode":-2147483648})", "数据访问失败", 2147483647,
         -2147483648, ""},
        {R"([1,2])", "Json 格式有误!", 0, 0, ""},
        {R"("text")", "Json 格式有误!", 0, 0, ""},
        {"<html>", "Json 格式有误!", 0, 0, ""},
        {"", "Json 格式有误!", 0, 0, ""},
    };
    for (const auto& c : cases) {
        const JsResultParse parsed = ParseJsResult(c.reply);
        EXPECT_EQ(parsed.status, c.status) << c.reply;
        // Codes and message are compared only when the envelope could be read; for the other
        // statuses the table's zeros are placeholders.
        if (c.status == "OK" || c.status == "数据访问失败") {
            EXPECT_EQ(parsed.result.AccessCode, c.accessCode) << c.reply;
            EXPECT_EQ(parsed.result.BizCode, c.bizCode) << c.reply;
            EXPECT_EQ(parsed.result.Message, c.message) << c.reply;
        }
    }
}

// Message carries the record count, and Data holds the records. The bad values are chosen to look
// valid if cut to 32 bits: 4294967307 is 2^32 + 11 and would read as status 11, and -4294967296
// would read as channel 0.
TEST(ReadFlowList, NumbersOutsideTheirFieldAreInvalidFields) {
    // The message is inserted as raw JSON, so the callers pass it with its quotes.
    const auto reply = [](const std::string& message, const std::string& record) {
        return R"({"AccessCode":1,"BizCode":1,"Message":)" + message + R"(,"Data":[)" + record +
               "]}";
    };
    const std::string good =
        R"({"CreateTime":"2024-01-02 03:04:05","OutTradeNo":"TS1","Status":11,)"
        R"("PayChannel":0,"TotalFee":12.5})";
    const struct {
        std::string reply;
        std::string status;
    } cases[] = {
        {reply(R"("1")", good), "OK"},
        {reply(R"("4294967297")", good), "读取记录数出错"},
        {reply(R"("1")", R"({"Status":4294967307,"PayChannel":0,"TotalFee":1})"),
         "应答字段【Status】无效"},
        {reply(R"("1")", R"({"Status":11,"PayChannel":-4294967296,"TotalFee":1})"),
         "应答字段【PayChannel】无效"},
        {reply(R"("1")", R"({"Status":11,"PayChannel":0,"TotalFee":"inf"})"),
         "应答字段【TotalFee】无效"},
        {reply(R"("1")", R"({"Status":11,"PayChannel":0,"TotalFee":1e999})"), "Json 格式有误!"},
    };
    // The quoted "inf" is sound JSON and fails as a field, whereas the bare 1e999 does not fit a
    // double and fails the whole document.
    for (const auto& c : cases) {
        std::vector<BillRow> rows;
        const FlowListResult read = ReadFlowList(c.reply, rows);
        EXPECT_EQ(read.status, c.status) << c.reply;
        // A rejected reply must leave no rows behind, not even for the records read before the
        // error.
        EXPECT_EQ(rows.size(), c.status == "OK" ? 1U : 0U) << c.reply;
    }
}

// Server channels 0 and 1 swap in the row, and others pass through. Statuses 13 and 14 fold to 11
// or 12, and 23 and 24 to 21 or 22, with the last digit 2 for server channel 1 and otherwise 1. So
// 13 with channel 1 becomes 12 with channel 0, and 14 with channel 5 becomes 11 with channel 5.
TEST(BillRowFromRecord, ChannelSwapStatusFoldAndActions) {
    const struct {
        int status;
        int serverChannel;
        int rowStatus;
        int rowChannel;
        std::string doPrint;
        std::string doReturn;
    } cases[] = {
        {14, 0, 11, 1, "打印小票", "退单"}, {14, 1, 12, 0, "打印小票", "退单"},
        {13, 0, 11, 1, "打印小票", "退单"}, {13, 1, 12, 0, "打印小票", "退单"},
        {23, 1, 22, 0, "打印小票", "退单"}, {24, 0, 21, 1, "打印小票", "退单"},
        {11, 0, 11, 1, "打印小票", "退单"}, {12, 1, 12, 0, "打印小票", "退单"},
        {0, 1, 0, 0, "", "检查"},           {14, 5, 11, 5, "打印小票", "退单"},
        {99, 2, 99, 2, "打印小票", "退单"},
    };
    // Status 0 offers no receipt and a check in place of a refund. An unknown status such as 99 is
    // kept and still offers both actions.
    for (const auto& c : cases) {
        const BillRow row =
            BillRowFromRecord("2024-01-02 03:04:05", "ReVav-1", c.status, c.serverChannel, 12.5);
        EXPECT_EQ(row.iStatus, c.rowStatus) << c.status << "/" << c.serverChannel;
        EXPECT_EQ(row.PayChannel, c.rowChannel) << c.status << "/" << c.serverChannel;
        EXPECT_EQ(row.doPrint, c.doPrint);
        EXPECT_EQ(row.doReturn, c.doReturn);
        EXPECT_EQ(row.OperDate, "2024-01-02 03:04:05");
        EXPECT_DOUBLE_EQ(row.PayAmt, 12.5);
    }
}

// A host without a scheme gets https, a trailing slash is not doubled, and plain http is used only
// where the setting spells it out.
TEST(AccountEndpoint, HttpsUnlessTheDeploymentWritesHttp) {
    const struct {
        std::string baseUrl;
        std::string endpoint;
    } cases[] = {
        {"api.example.cn", "https://api.example.cn/api/api/kvnt/kvnt/SIG/userId"},
        {"https://api.example.cn/", "https://api.example.cn/api/api/kvnt/kvnt/SIG/userId"},
        {"http://127.0.0.1:8081", "http://127.0.0.1:8081/api/api/kvnt/kvnt/SIG/userId"},
    };
    for (const auto& c : cases) {
        TempAppDir dir;
        std::ofstream(dir.File("services.ini")) << "[account]\nBaseUrl=" << c.baseUrl << "\n";
        ReloadCurrentServiceConfig();
        EXPECT_EQ(AccountEndpoint("SIG"), c.endpoint);
    }
    // The built-in default must name https itself, since it applies when no file overrides it.
    EXPECT_TRUE(DefaultServiceConfig().account.baseUrl.starts_with("https://"));
}

TEST(AccountSignatures, LowerCasedTextWithKeyAsIs) {
    TempAppDir dir;
    // The key mixes upper and lower case on purpose: lower-casing it along with the rest of the
    // text would change the digests below.
    std::ofstream(dir.File("services.ini")) << "[account]\nApiKey=4Bb5a0D8m4O3q5T8p8y7C5x4E6l7\n";
    ReloadCurrentServiceConfig();
    // Expected values: Python hashlib.md5 of the lower-cased text + "&key=" + key.
    EXPECT_EQ(LoginSignature("SHOP02", "Shop#02"), "a3717458311450baa368f8b765672d87");
    // Both the name and the password are lower-cased before hashing, so logins that differ only in
    // case share one signature.
    EXPECT_EQ(LoginSignature("shop02", "shop#02"), LoginSignature("SHOP02", "Shop#02"));
    EXPECT_EQ(FlowListSignature("SHOP02", "2024-01-01 00:00:00", "2024-01-31 23:59:59"),
              "de1b3fb3f22672eea865a76d2e717f51");
}

}  // namespace
}  // namespace tillora
