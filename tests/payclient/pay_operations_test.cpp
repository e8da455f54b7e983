/*
 * Runs barcode payment, query, refund and cancel against a fake server that records the posted
 * lines and answers with a canned reply. Each operation signs part of its fields, posts through
 * PayEnv and turns the transport status and XML reply into a status text. The barcode payment also
 * writes a marker before it posts; the marker goes once the outcome is settled and stays while it
 * is in doubt. Since such files live in the program folder, the tests work in a TempAppDir.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "local_time_point.h"
#include "payclient/pay_lock.h"
#include "payclient/pay_marker.h"
#include "payclient/pay_operations.h"
#include "payclient/pay_sign.h"
#include "temp_app_dir.h"

namespace tillora {
namespace {

// The 42 milliseconds give the time-based cuid a known, zero-padded ending.
class FixedClock final : public Clock {
public:
    std::chrono::system_clock::time_point Now() const override {
        return LocalTimePoint(2024, 3, 5, 9, 8, 7) + std::chrono::milliseconds(42);
    }
    std::int64_t TickMs() const override { return 0; }
};
// Fourteen digits of local time plus three of milliseconds, 42 written as 042. Query, refund and
// cancel send this as cuid, while the barcode payment builds its cuid from user and order number.
constexpr const char* kCuid = "20240305090807042";

// Records what would be posted and answers with a canned reply.
struct FakeServer {
    std::string reply;
    std::string status = "OK";
    std::string url;
    std::vector<std::string> lines;
    // Lets a test prove that nothing was posted; url and lines keep only the latest request.
    int posts = 0;
    // Runs while the post is under way, after the request is recorded and before the reply is
    // returned, so a test can look at the disk at that moment.
    std::function<void()> onPost;

    // The post function captures this, so the FakeServer must outlive the PayEnv. The clock is
    // static because env keeps only its address.
    PayEnv Env() {
        static const FixedClock clock;
        PayEnv env;
        env.clock = &clock;
        env.post = [this](const std::string& u, const std::vector<std::string>& l) {
            url = u;
            lines = l;
            ++posts;
            if (onPost) onPost();
            // reply and status are read at each post, so a test can change them between calls on
            // the same server.
            return HttpPostResult{reply, status};
        };
        return env;
    }
};

// Signs with the program's own SignPayRequest, so the tests pin which fields are signed and with
// what values, not the signing algorithm.
std::string Sign(const std::vector<PayField>& fields) {
    return "sign=" + SignPayRequest(fields);
}

// Code 1 marks an answered request and 0 a refusal whose reason is in msg. resultVal goes in as
// raw markup, which lets a case omit it or shape it badly.
std::string Reply(const std::string& resultVal, const std::string& code = "1",
                  const std::string& msg = "") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Zazavu><ResultCode>" + code +
           "</ResultCode><ResultMsg>" + msg + "</ResultMsg>" + resultVal + "</Zazavu>";
}

std::string Val(const std::string& inner) {
    return "<ResultVal>" + inner + "</ResultVal>";
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

const PayEndpoints kUrls = BuildPayUrlDef("www.example.cn");
// The ReVav- prefix makes this an own order, which adds the report and biz_no lines to barcode,
// query and refund requests. Numbers such as X-1 or Old-9 go without them.
const std::string kOrder = "ReVav-SHOP02-20240305090807";

// Fixes everything but pay type and order number. The capitals in ABC and SHOP02 make the
// lower-casing visible in the request, while posno keeps its SK.
PayBarCodeResult Barcode(FakeServer& server, const std::string& payType = "W",
                         const std::string& order = kOrder) {
    return PayBarCode(kUrls, "", payType, "", "ABC测试店", "SHOP02", "SK", order,
                      "134567890123456789", "12.50", server.Env());
}

TEST(PayBarCode, RequestLinesSignatureAndMarkerBeforePost) {
    TempAppDir dir;
    FakeServer server;
    server.reply =
        Reply(Val("<Out_trade_no>T1</Out_trade_no><IsPaySuccess>n</IsPaySuccess>"
                  "<Fund_change>n</Fund_change>"));
    const std::string marker = PayMarkerPath("SHOP02", kOrder, "");
    // User and order number follow each other directly; the empty third argument leaves the two
    // plus signs side by side.
    EXPECT_EQ(marker, dir.File("OnlinePay/BarcodePay_SHOP02ReVav-SHOP02-20240305090807++.process"));
    std::string markerAtPost;
    bool runningAtPost = false;
    std::optional<PayMarkerInfo> infoAtPost;
    // The marker and lock are captured inside the post because this is the state a crash would
    // leave while the payment is on its way.
    server.onPost = [&] {
        runningAtPost = IsPaymentRunning(marker);
        infoAtPost = ReadPayMarkerInfo(marker);
        std::ifstream in(marker, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        markerAtPost = text.str();
    };
    const PayBarCodeResult result = Barcode(server);
    // User and order number joined and lower-cased. The same text later serves query, refund and
    // cancel as cuidold, which is how they name this payment.
    const std::string cuid = "shop02revav-shop02-20240305090807";
    // The signature covers seven fields, sorted by name and with lower-case names: dynamicid is
    // signed but dynamicId is posted. xml, posno, store_id, report and biz_no are sent unsigned.
    const std::vector<std::string> expected = {"ActionCmd=BarCode",
                                               Sign({{"body", "abc测试店-消费"},
                                                     {"cuid", cuid},
                                                     {"dogno", "shop02"},
                                                     {"dynamicid", "134567890123456789"},
                                                     {"member", ""},
                                                     {"subject", "abc测试店-消费付款"},
                                                     {"total", "12.50"}}),
                                               "xml=y",
                                               "body=abc测试店-消费",
                                               "cuid=" + cuid,
                                               "dogno=shop02",
                                               "posno=SK",
                                               "dynamicId=134567890123456789",
                                               "member=",
                                               "store_id=",
                                               "subject=abc测试店-消费付款",
                                               "total=12.50",
                                               "report=y",
                                               "biz_no=1001"};
    EXPECT_EQ(server.lines, expected);
    EXPECT_EQ(server.url, "https://www.example.cn/pay/WxNativePay.ashx");
    // The marker must repeat the posted lines in order, each ended by CR and LF.
    std::string joined;
    for (const auto& line : expected) joined += line + "\r\n";
    EXPECT_EQ(markerAtPost, joined);
    EXPECT_EQ(result.status, "OK");
    // An answer of "not paid" is no error: the status is OK and only paid tells that the money is
    // still outstanding.
    EXPECT_EQ(result.paid, "n");
    EXPECT_TRUE(Exists(marker)) << "a pending payment keeps its marker";
    EXPECT_TRUE(runningAtPost);
    EXPECT_TRUE(IsPaymentRunning(marker)) << "the result carries the lock on";
    // The endpoint's pay type is on disk beside the marker before the post,
    // the server's number as soon as the reply gives it.
    ASSERT_TRUE(infoAtPost);
    EXPECT_EQ(infoAtPost->payType, "W");
    EXPECT_EQ(infoAtPost->serverTradeNo, "");
    ASSERT_TRUE(ReadPayMarkerInfo(marker));
    // T1 was learnt from the reply although the payment is still pending, so a later query can use
    // the server's number.
    EXPECT_EQ(ReadPayMarkerInfo(marker)->serverTradeNo, "T1");

    // The returned result is a temporary, so the lock it carries ends with this statement.
    Barcode(server, "W", "X-1");
    EXPECT_EQ(server.lines.back(), "total=12.50") << "no report lines for foreign orders";
    EXPECT_FALSE(IsPaymentRunning(PayMarkerPath("SHOP02", "X-1", ""))) << "dropped with its result";
}

TEST(PayBarCode, RepliesStatusesAndMarker) {
    // Mixes Y and y to show that case does not matter; the result gives a lower-case y either way.
    const std::string paid =
        "<Out_trade_no>T9</Out_trade_no><IsPaySuccess>Y</IsPaySuccess>"
        "<Fund_change>y</Fund_change>";
    // Doubtful replies must never count as paid. A repeated node, an element or a comment inside a
    // value gives an error instead of one chosen reading, so n followed by y is rejected. CDATA is
    // plain text and joins its surroundings: T and a CDATA 9 read as T9.
    const struct {
        std::string name;
        // Anything but OK stands for a failed post; its text then ends up in brackets within the
        // status.
        std::string transport;
        // Text that is not one well-formed document behaves like a reply without nodes, so two
        // roots, broken markup and an empty reply all report ResultCode as missing.
        std::string reply;
        // The prefix SvrErr: marks a definite refusal. A refusal without a message node, with a
        // blank message or with the "no such trade" text does not get it, as none of these settles
        // the payment.
        std::string status;
        // Needs y in both IsPaySuccess and Fund_change: y with n gives a status of OK but paid n,
        // and the marker stays.
        std::string paid;
        // The server's amount is used when it is a real positive sum, as 11.00 is. Without one, or
        // with 0, 0.001, -1 or abc, the requested 12.50 stands in. 0.00 remains when the reply
        // fails before the amount is settled.
        std::string received;
        // Out_trade_no is taken before IsPaySuccess is judged, so T7 and T9 survive replies that
        // end in an error.
        std::string tradeNo;
        // False only for a definite outcome, paid or refused with a reason. In the other cases
        // money may have moved, and the marker has to remain as the trace of it.
        bool markerKept;
    } cases[] = {
        {"paid", "OK", Reply(Val(paid + "<Receipt_Amount>11.00</Receipt_Amount>")), "OK", "y",
         "11.00", "T9", false},
        {"paid without amount", "OK", Reply(Val(paid)), "OK", "y", "12.50", "T9", false},
        {"amount 0", "OK", Reply(Val(paid + "<Receipt_Amount>0</Receipt_Amount>")), "OK", "y",
         "12.50", "T9", false},
        {"amount 0.001", "OK", Reply(Val(paid + "<Receipt_Amount>0.001</Receipt_Amount>")), "OK",
         "y", "12.50", "T9", false},
        {"amount -1", "OK", Reply(Val(paid + "<Receipt_Amount>-1</Receipt_Amount>")), "OK", "y",
         "12.50", "T9", false},
        {"amount text", "OK", Reply(Val(paid + "<Receipt_Amount>abc</Receipt_Amount>")), "OK", "y",
         "12.50", "T9", false},
        {"CDATA and mixed text", "OK",
         Reply(Val("<Out_trade_no>T<![CDATA[9]]></Out_trade_no><IsPaySuccess><![CDATA[y]]>"
                   "</IsPaySuccess><Fund_change> <![CDATA[Y]]> </Fund_change>")),
         "OK", "y", "12.50", "T9", false},
        {"element inside a value", "OK",
         Reply(Val("<Out_trade_no>T9</Out_trade_no><IsPaySuccess><b>y</b></IsPaySuccess>"
                   "<Fund_change>y</Fund_change>")),
         "节点【IsPaySuccess】的内容无效!", "n", "0.00", "T9", true},
        {"answered no such trade: not a refusal", "OK", Reply("", "0", "系统无此笔交易"),
         kBarCodeNotConfirmed, "n", "0.00", "", true},
        {"paid but no fund change", "OK",
         Reply(Val("<Out_trade_no>T9</Out_trade_no><IsPaySuccess>y</IsPaySuccess>"
                   "<Fund_change>n</Fund_change>")),
         "OK", "n", "12.50", "T9", true},
        {"refused", "OK", Reply("", "0", "余额不足"), "SvrErr:余额不足", "n", "0.00", "", false},
        {"refused without message", "OK", "<Zazavu><ResultCode>0</ResultCode></Zazavu>",
         "节点【ResultMsg】不存在!", "n", "0.00", "", true},
        {"refused with an empty message", "OK", Reply("", "0", " "), "支付服务器未说明付款结果",
         "n", "0.00", "", true},
        {"two ResultCodes", "OK",
         "<Zazavu><ResultCode>0</ResultCode><ResultCode>1</ResultCode><ResultMsg>x</ResultMsg>" +
             Val(paid) + "</Zazavu>",
         "节点【ResultCode】重复!", "n", "0.00", "", true},
        {"two IsPaySuccess", "OK",
         Reply(Val("<Out_trade_no>T9</Out_trade_no><IsPaySuccess>n</IsPaySuccess>"
                   "<IsPaySuccess>y</IsPaySuccess><Fund_change>y</Fund_change>")),
         "节点【IsPaySuccess】重复!", "n", "0.00", "T9", true},
        {"comment inside a value", "OK",
         Reply(Val("<Out_trade_no>T9</Out_trade_no><IsPaySuccess>y<!-- n --></IsPaySuccess>"
                   "<Fund_change>y</Fund_change>")),
         "节点【IsPaySuccess】的内容无效!", "n", "0.00", "T9", true},
        {"markup inside a value", "OK",
         Reply(Val("<Out_trade_no>T9</Out_trade_no><IsPaySuccess><b>y</b></IsPaySuccess>"
                   "<Fund_change>y</Fund_change>")),
         "节点【IsPaySuccess】的内容无效!", "n", "0.00", "T9", true},
        {"two roots", "OK", Reply(Val(paid)) + Reply("", "0", "x"), "节点【ResultCode】不存在!",
         "n", "0.00", "", true},
        {"no ResultVal", "OK", Reply(""), "节点【ResultVal】不存在!", "n", "0.00", "", true},
        {"no IsPaySuccess", "OK", Reply(Val("<Out_trade_no>T7</Out_trade_no>")),
         "节点【IsPaySuccess】不存在!", "n", "0.00", "T7", true},
        {"not XML", "OK", "<html>oops", "节点【ResultCode】不存在!", "n", "0.00", "", true},
        {"empty reply", "OK", "", "节点【ResultCode】不存在!", "n", "0.00", "", true},
        {"transport", "Connection refused", "",
         "连接到服务器出错，请检查网络状况或稍后再试！\r\n错误信息(Connection refused)", "n",
         "0.00", "", true},
    };
    for (const auto& c : cases) {
        // Each case needs its own folder: a marker kept by one case would stop the next with
        // kOrderStillOpen, since they share the order number.
        TempAppDir dir;
        FakeServer server;
        server.status = c.transport;
        server.reply = c.reply;
        const PayBarCodeResult result = Barcode(server);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.paid, c.paid) << c.name;
        EXPECT_EQ(result.receiptAmount, c.received) << c.name;
        EXPECT_EQ(result.serverTradeNo, c.tradeNo) << c.name;
        EXPECT_EQ(Exists(PayMarkerPath("SHOP02", kOrder, "")), c.markerKept) << c.name;
        // Paid or refused, the outcome is journalled before the marker goes.
        const std::string journal = Exists(dir.File("OnlinePay/Settled_20240305.txt"))
                                        ? ReadTestFile(dir.File("OnlinePay/Settled_20240305.txt"))
                                        : "";
        // Comparing for equality checks both directions: a paid case must end the journal with
        // this line and an unpaid one must not. The refused line below works the same way.
        EXPECT_EQ(journal.ends_with("\tpaid\r\n"), c.paid == "y") << c.name;
        EXPECT_EQ(journal.ends_with("\trefused\r\n"), c.status.starts_with("SvrErr:")) << c.name;
        // True even for the refused connection: once the post was tried, the caller has to treat
        // the payment as possibly made.
        EXPECT_EQ(result.requestSent, true) << c.name;
    }
}

// An open payment under the order number (the desk died, a script repeats
// the number) is the only trace of money that may have moved.
TEST(PayBarCode, AnOpenMarkerOfAnotherPaymentIsNeverReplaced) {
    TempAppDir dir;
    const std::string marker = PayMarkerPath("SHOP02", kOrder, "");
    // Same user and order number but a total of 9.99, so a replaced marker would show in the
    // comparison at the end.
    const std::vector<std::string> open = {"ActionCmd=BarCode", "dynamicId=134567890123456789",
                                           "total=9.99"};
    ASSERT_EQ(WritePayMarker(marker, open), "OK");
    const std::string before = ReadTestFile(marker);
    FakeServer server;
    const PayBarCodeResult result = Barcode(server);
    EXPECT_EQ(result.status, kOrderStillOpen);
    // Tells the caller that this attempt cannot have moved money, in contrast to a failed post.
    EXPECT_FALSE(result.requestSent);
    EXPECT_EQ(server.posts, 0);
    EXPECT_EQ(ReadTestFile(marker), before);
}

TEST(PayBarCode, NothingIsPostedWithoutEndpointOrMarker) {
    TempAppDir dir;
    FakeServer server;
    // Pay types match by case: W has an endpoint and w has none.
    const PayBarCodeResult noEndpoint = Barcode(server, "w");
    EXPECT_EQ(noEndpoint.status, "支付类型【w】没有对应的支付服务地址");
    EXPECT_FALSE(noEndpoint.requestSent);
    EXPECT_EQ(server.posts, 0);
    // The endpoint is looked up before anything touches the disk, so not even the folder appears.
    EXPECT_FALSE(Exists(dir.File("OnlinePay")));

    std::ofstream(dir.File("OnlinePay")) << "a file where the folder belongs";
    const PayBarCodeResult result = Barcode(server);
    // rfind at position 0 tests the start of the text; the cause follows the fixed part and must
    // name the folder's path.
    EXPECT_EQ(result.status.rfind("付款记录无法写入，付款请求未发送：", 0), 0u) << result.status;
    EXPECT_NE(result.status.find("OnlinePay"), std::string::npos) << result.status;
    EXPECT_FALSE(result.requestSent);
    EXPECT_EQ(server.posts, 0) << "no payment may be posted without its marker";
}

TEST(PayMarkerPath, PartsCannotLeaveTheFolder) {
    TempAppDir dir;
    // Slashes and backslashes turn into underscores, so ../x becomes .._x, part of a file name and
    // no longer a step up.
    EXPECT_EQ(PayMarkerPath("../x", "a/b\\c", "t"),
              dir.File("OnlinePay/BarcodePay_.._xa_b_c+t+.process"));
}

TEST(PayQuery, RequestLinesByOrderKind) {
    TempAppDir dir;
    FakeServer server;
    server.reply = Reply("", "0", "x");
    // With a server number at hand, an own order is named by out alone and cuidold stays empty,
    // whatever prefix says. For a foreign order prefix decides whether the user goes in front:
    // shop02old-9 or old-9. An empty order number stays empty and never becomes the bare user.
    const struct {
        std::string old;
        bool prefix;
        std::string cuidold;
        bool report;
    } cases[] = {
        {kOrder, true, "", true},
        {kOrder, false, "", true},
        {"Old-9", true, "shop02old-9", false},
        {"Old-9", false, "old-9", false},
        {"", true, "", false},
    };
    for (const auto& c : cases) {
        // Set anew for each case because PayQuery takes it by reference and may overwrite it. The
        // capitals show that out is lower-cased.
        std::string tradeNo = "TS-AbC";
        PayQuery(kUrls, "SA", "SHOP02", "SK", c.old, c.prefix, tradeNo, server.Env());
        std::vector<std::string> expected = {
            "ActionCmd=Query2",
            Sign({{"cuid", kCuid}, {"cuidold", c.cuidold}, {"dogno", "shop02"}, {"out", "ts-abc"}}),
            "xml=y",
            "dogno=shop02",
            "posno=SK",
            std::string("cuid=") + kCuid,
            "cuidold=" + c.cuidold,
            "out=ts-abc"};
        if (c.report) {
            expected.push_back("report=y");
            expected.push_back("biz_no=1001");
        }
        EXPECT_EQ(server.lines, expected) << c.old << " " << c.prefix;
        // SA leads to a different page from W, which shows that the pay type selects the address.
        EXPECT_EQ(server.url, "https://www.example.cn/pay/Leshua.ashx");
    }
}

// After a barcode request whose reply never came there is no server number:
// the query must still name the order, by the client's number.
TEST(PayQuery, OwnOrderWithoutServerNumberIsNamedByClientNumber) {
    TempAppDir dir;
    FakeServer server;
    server.reply = Reply("", "0", "x");
    // The only difference from the own orders above is this empty number: out has nothing to say,
    // so cuidold must carry the order.
    std::string tradeNo;
    PayQuery(kUrls, "SA", "SHOP02", "SK", kOrder, true, tradeNo, server.Env());
    const std::string cuidold = "shop02revav-shop02-20240305090807";
    EXPECT_EQ(server.lines,
              (std::vector<std::string>{
                  "ActionCmd=Query2",
                  Sign({{"cuid", kCuid}, {"cuidold", cuidold}, {"dogno", "shop02"}, {"out", ""}}),
                  "xml=y", "dogno=shop02", "posno=SK", std::string("cuid=") + kCuid,
                  "cuidold=" + cuidold, "out=", "report=y", "biz_no=1001"}));
}

TEST(PayQuery, RepliesAndStatuses) {
    const struct {
        std::string name;
        // A failed post is reported with Err: in front, so Timeout becomes Err:Timeout; refund and
        // cancel return the same kind of text bare.
        std::string transport;
        std::string reply;
        // OK requires a paid order with a numeric total. An order that is found but unpaid
        // therefore has an error text here and n in paid.
        std::string status;
        // Passed on as the server wrote it, so Y stays Y, unlike in the barcode result. It is
        // empty when the reply has no ResultVal.
        std::string paid;
        std::string totalFee;
        // Falls back to the total when Receipt_Amount is missing, even when that total is n/a and
        // the status reports it as no number.
        std::string received;
        // The caller's variable after the call: the server's number if the reply has one,
        // otherwise the "in" it held before.
        std::string tradeNo;
    } cases[] = {
        {"paid", "OK",
         Reply(Val("<Out_trade_no>T2</Out_trade_no><IsPaySuccess>y</IsPaySuccess>"
                   "<Total_fee>12.50</Total_fee><Receipt_Amount>10.00</Receipt_Amount>")),
         "OK", "y", "12.50", "10.00", "T2"},
        {"paid, no received amount", "OK",
         Reply(Val("<Out_trade_no>T2</Out_trade_no><IsPaySuccess>Y</IsPaySuccess>"
                   "<Total_fee>12.50</Total_fee>")),
         "OK", "Y", "12.50", "12.50", "T2"},
        {"not paid", "OK",
         Reply(Val("<Out_trade_no>T2</Out_trade_no><IsPaySuccess>n</IsPaySuccess>")),
         "没有查找到订单的【支付信息】！", "n", "", "", "T2"},
        {"no such trade", "OK", Reply("", "0", "系统无此笔交易"), "系统无此笔交易", "", "", "",
         "in"},
        {"bad total", "OK",
         Reply(Val("<Out_trade_no>T2</Out_trade_no><IsPaySuccess>y</IsPaySuccess>"
                   "<Total_fee>n/a</Total_fee>")),
         "付款金额不是一个合法的数字类型！", "y", "n/a", "n/a", "T2"},
        {"CDATA total", "OK",
         Reply(Val("<Out_trade_no><![CDATA[T2]]></Out_trade_no><IsPaySuccess>y</IsPaySuccess>"
                   "<Total_fee><![CDATA[12.50]]></Total_fee>")),
         "OK", "y", "12.50", "12.50", "T2"},
        {"missing Total_fee", "OK",
         Reply(Val("<Out_trade_no>T2</Out_trade_no><IsPaySuccess>y</IsPaySuccess>")),
         "节点【Total_fee】不存在!", "y", "", "", "T2"},
        {"transport", "Timeout", "", "Err:Timeout", "", "", "", "in"},
    };
    for (const auto& c : cases) {
        TempAppDir dir;
        FakeServer server;
        server.status = c.transport;
        server.reply = c.reply;
        std::string tradeNo = "in";
        const PayQueryResult result =
            PayQuery(kUrls, "W", "SHOP02", "SK", kOrder, true, tradeNo, server.Env());
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.paid, c.paid) << c.name;
        EXPECT_EQ(result.totalFee, c.totalFee) << c.name;
        EXPECT_EQ(result.receiptAmount, c.received) << c.name;
        EXPECT_EQ(tradeNo, c.tradeNo) << c.name;
    }
}

TEST(PayRefund, RequestLinesAndFundChange) {
    TempAppDir dir;
    FakeServer server;
    // A Fund_change of W counts as a completed refund, as do w and Y in the cases below.
    server.reply =
        Reply(Val("<Out_trade_no>T3</Out_trade_no><IsPaySuccess>y</IsPaySuccess>"
                  "<Fund_change>W</Fund_change>"));
    // The amount is handled as text: 1&2 has to reach both the signature and the posted line
    // unescaped.
    EXPECT_EQ(PayRefund(kUrls, "A", "SHOP02", "SK", kOrder, "TS-3", "1&2", server.Env()), "OK");
    // Unlike the query, the refund sends the client's number even though the server's number is
    // known.
    const std::string cuidold = "shop02revav-shop02-20240305090807";
    const std::vector<std::string> expected = {"ActionCmd=Refund2",
                                               Sign({{"amount", "1&2"},
                                                     {"cuid", kCuid},
                                                     {"cuidold", cuidold},
                                                     {"dogno", "shop02"},
                                                     {"out", "ts-3"},
                                                     {"reason", "撤消付款"}}),
                                               "xml=y",
                                               "dogno=shop02",
                                               "posno=SK",
                                               std::string("cuid=") + kCuid,
                                               "cuidold=" + cuidold,
                                               "out=ts-3",
                                               "amount=1&2",
                                               "reason=撤消付款",
                                               "report=y",
                                               "biz_no=1001"};
    EXPECT_EQ(server.lines, expected);

    // IsPaySuccess is y in the first three cases, so Fund_change decides: with n the refund is
    // reported as failed. The server's reason and a transport error come back without a prefix.
    const struct {
        std::string transport;
        std::string reply;
        std::string status;
    } cases[] = {
        {"OK",
         Reply(Val("<Out_trade_no>T</Out_trade_no><IsPaySuccess>y</IsPaySuccess>"
                   "<Fund_change>w</Fund_change>")),
         "OK"},
        {"OK",
         Reply(Val("<Out_trade_no>T</Out_trade_no><IsPaySuccess>y</IsPaySuccess>"
                   "<Fund_change>Y</Fund_change>")),
         "OK"},
        {"OK",
         Reply(Val("<Out_trade_no>T</Out_trade_no><IsPaySuccess>y</IsPaySuccess>"
                   "<Fund_change>n</Fund_change>")),
         "操作未能成功！"},
        {"OK", Reply("", "0", "该订单已退款"), "该订单已退款"},
        {"HTTP 错误 500", "", "HTTP 错误 500"},
    };
    for (const auto& c : cases) {
        server.status = c.transport;
        server.reply = c.reply;
        EXPECT_EQ(PayRefund(kUrls, "A", "SHOP02", "SK", "Old-1", "T", "1.00", server.Env()),
                  c.status);
        EXPECT_EQ(server.lines.back(), "reason=撤消付款") << "no report lines for foreign orders";
    }
}

TEST(CancelPayOrder, RequestLinesAndPresenceChecks) {
    TempAppDir dir;
    FakeServer server;
    // Both values are n and the cancel still returns OK: the nodes have to be present, but their
    // values do not decide the outcome.
    server.reply =
        Reply(Val("<Out_trade_no>T4</Out_trade_no><IsPaySuccess>n</IsPaySuccess>"
                  "<Fund_change>n</Fund_change>"));
    EXPECT_EQ(CancelPayOrder(kUrls, "D", "SHOP02", kOrder, "TS-4", server.Env()), "OK");
    const std::string cuidold = "shop02revav-shop02-20240305090807";
    // A cancel has no posno line, and no report or biz_no even for an own order.
    EXPECT_EQ(
        server.lines,
        (std::vector<std::string>{
            "ActionCmd=Cancel2",
            Sign({{"cuid", kCuid}, {"cuidold", cuidold}, {"dogno", "shop02"}, {"out", "ts-4"}}),
            "xml=y", "dogno=shop02", std::string("cuid=") + kCuid, "cuidold=" + cuidold,
            "out=ts-4"}));
    EXPECT_EQ(server.url, "https://www.example.cn/pay/DuolabaoPay.ashx");

    CancelPayOrder(kUrls, "D", "SHOP02", "", "TS-4", server.Env());
    // cuidold is the sixth line, after ActionCmd, sign, xml, dogno and cuid. Without an order
    // number it is empty, not the user alone.
    EXPECT_EQ(server.lines[5], "cuidold=");

    server.reply = Reply(Val("<Out_trade_no>T4</Out_trade_no><IsPaySuccess>n</IsPaySuccess>"));
    EXPECT_EQ(CancelPayOrder(kUrls, "D", "SHOP02", kOrder, "TS-4", server.Env()),
              "节点【Fund_change】不存在!");
    server.reply = Reply("", "0", "订单已支付，不能撤销");
    EXPECT_EQ(CancelPayOrder(kUrls, "D", "SHOP02", kOrder, "TS-4", server.Env()),
              "订单已支付，不能撤销");
    // The refusal is still set as the reply, so this also shows that a transport error takes
    // precedence over the reply text.
    server.status = "Timeout";
    EXPECT_EQ(CancelPayOrder(kUrls, "D", "SHOP02", kOrder, "TS-4", server.Env()), "Timeout");
}

}  // namespace
}  // namespace tillora
