/*
 * Carries out barcode payment, query, refund and cancel against the pay server. Each operation
 * builds its signed request lines, picks the endpoint by pay type, posts through the PayEnv and
 * reads the XML reply, with any exception turned into the returned status text. Only the barcode
 * payment touches the disk: it takes the lock, checks for an open marker, writes its own, and only
 * then posts. Its marker is handed over for settling on a paid reply or a refusal with a usable
 * reason; every other outcome after the post leaves it for a later query.
 */
#include "payclient/pay_operations.h"

#include <exception>
#include <filesystem>

#include "payclient/ascii_case.h"
#include "payclient/order_number.h"
#include "payclient/pay_journal.h"
#include "payclient/pay_marker.h"
#include "payclient/pay_reply.h"
#include "payclient/pay_request.h"
#include "payclient/receipt_amount.h"
#include "util/amount_text.h"
#include "util/file_read.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

constexpr const char* kConnectFailed = "连接到服务器出错，请检查网络状况或稍后再试！";
constexpr const char* kQueryNotPaid = "没有查找到订单的【支付信息】！";
constexpr const char* kBadTotalFee = "付款金额不是一个合法的数字类型！";
constexpr const char* kRefundFailed = "操作未能成功！";
constexpr const char* kRefundReason = "撤消付款";
// A refusal that names no reason may not be one: the payment stays open.
constexpr const char* kRefusedWithoutReason = "支付服务器未说明付款结果";

// A pay type outside the endpoint table sends nothing; say so instead of
// failing with an empty message the cashier would never see.
std::string NoEndpointText(const std::string& payType) {
    return "支付类型【" + payType + "】没有对应的支付服务地址";
}

// Posts to the pay type's endpoint; a missing endpoint fails like a transport error.
HttpPostResult PostToEndpoint(const PayEndpoints& urls, const std::string& payType,
                              const std::vector<std::string>& lines, const PayEnv& env) {
    // An empty URL means the pay type has no endpoint. The text goes into the status field, so
    // callers need only their usual check for "OK".
    const std::string url = SelectPayUrl(urls, payType);
    if (url.empty()) return {{}, NoEndpointText(payType)};
    return env.post(url, lines);
}

// Posts a refund or cancel and checks the reply, which must carry all three
// result fields; "OK" with the reply's Fund_change, else the failure text.
std::string PostReversal(const PayEndpoints& urls, const std::string& payType,
                         const std::vector<std::string>& lines, const PayEnv& env,
                         std::string& fundChange) {
    const HttpPostResult reply = PostToEndpoint(urls, payType, lines, env);
    if (reply.status != "OK") return reply.status;
    // The document owns the nodes, and root and value are mere handles into it, so it has to
    // outlive the last read.
    pugi::xml_document document;
    const pugi::xml_node root = ParsePayReply(document, reply.reply);
    // An empty or malformed reply gives an empty root, and this read then throws PayNodeMissing
    // for ResultCode. Guarded in the calling operation turns that into the status.
    if (ReadPayNode(root, "ResultCode") == "0") return ReadPayNode(root, "ResultMsg");
    const pugi::xml_node value = RequirePayNode(root, "ResultVal");
    // These two values are dropped; the reads are there because they throw when a field is absent,
    // repeated or not plain text, so an incomplete reply cannot end in "OK".
    ReadPayNode(value, "Out_trade_no");
    ReadPayNode(value, "IsPaySuccess");
    fundChange = ReadPayNode(value, "Fund_change");
    return "OK";
}

// True when no payment is open under the marker's name, or the open one
// is this very payment (same code and amount) being sent again.
bool SamePaymentAsOpenMarker(const std::string& markerPath, const std::string& customerCode,
                             const std::string& total) {
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as an
    // open marker.
    if (!std::filesystem::exists(std::filesystem::symlink_status(markerPath, ec))) return true;
    std::string text;
    std::string error;
    // A marker that cannot be read, or is larger than kPayFileLimit, counts as another payment:
    // PayBarCode then sends nothing and leaves it in place.
    if (!ReadSmallFile(markerPath, kPayFileLimit, text, error)) return false;
    // The line breaks on both sides force a whole-line match: "total=5.00" matches neither
    // "total=5.001" nor "subtotal=5.00". The leading one can be relied on because ActionCmd is
    // always the first line. The spelling "dynamicId" must stay that of the sent field, since the
    // marker holds the sent lines.
    return text.find("\ndynamicId=" + customerCode + "\r\n") != std::string::npos &&
           text.find("\ntotal=" + total + "\r\n") != std::string::npos;
}

bool IsYes(const std::string& flag) {
    return SameTextNoCase(flag, "y");
}

// Runs an operation body; every failure becomes its status text.
template <class Body>
std::string Guarded(Body&& body) {
    // Bodies fill their result struct through a reference, so whatever they stored before a throw
    // stays there beside the error status. A reply that breaks off after Out_trade_no, for
    // example, still hands back the server's number.
    try {
        return body();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "未知错误";
    }
}

}  // namespace

PayEnv DefaultPayEnv() {
    PayEnv env;
    env.post = [](const std::string& url, const std::vector<std::string>& lines) {
        return HttpPostForm(url, lines);
    };
    // PayEnv keeps a plain pointer and does not own the clock; a clock put here must outlive every
    // operation that uses the environment.
    env.clock = &SystemClock();
    return env;
}

PayBarCodeResult PayBarCode(const PayEndpoints& urls, const std::string& markerTag,
                            const std::string& payType, const std::string& storeId,
                            const std::string& storeName, const std::string& dogNo,
                            const std::string& posNo, const std::string& outTradeNo,
                            const std::string& customerCode, const std::string& total,
                            const PayEnv& env) {
    PayBarCodeResult result;
    result.status = Guarded([&]() -> std::string {
        // The struct starts out with true, the cautious answer. Here it is false until just before
        // the post, so each early return below tells the caller that nothing was charged.
        result.requestSent = false;
        const std::string markerPath = PayMarkerPath(dogNo, outTradeNo, markerTag);
        const std::string dogno = AsciiLower(dogNo);
        const std::string body = AsciiLower(storeName + "-消费");
        const std::string subject = AsciiLower(storeName + "-消费付款");
        // Built from the order, not from the clock as in the other operations: sending the same
        // order again repeats the same id. dogNo "AB1" with outTradeNo "X9" gives "ab1x9", the
        // form later requests name as cuidold.
        const std::string cuid = AsciiLower(dogno + outTradeNo);
        // The first list is signed and must stay in ascending name order; the second is what is
        // sent, in its own order. They differ on purpose: the code is signed as "dynamicid" but
        // sent as "dynamicId", and posno and store_id appear only in the sent list. A new field
        // has to be considered for both.
        const std::vector<std::string> lines = BuildPayLines("BarCode",
                                                             {{"body", body},
                                                              {"cuid", cuid},
                                                              {"dogno", dogno},
                                                              {"dynamicid", customerCode},
                                                              {"member", ""},
                                                              {"subject", subject},
                                                              {"total", total}},
                                                             {{"body", body},
                                                              {"cuid", cuid},
                                                              {"dogno", dogno},
                                                              {"posno", posNo},
                                                              {"dynamicId", customerCode},
                                                              {"member", ""},
                                                              {"store_id", storeId},
                                                              {"subject", subject},
                                                              {"total", total}},
                                                             IsOwnOrderNo(outTradeNo));

        // Checked before the lock is taken, so a pay type without an endpoint leaves neither lock
        // nor marker behind.
        const std::string url = SelectPayUrl(urls, payType);
        if (url.empty()) return NoEndpointText(payType);
        // The lock and the marker must be on disk before the server can take the money.
        std::string lockError;
        // Taken before the marker is looked at, so that no other process holding to this lock can
        // write one between the check and the write below. It is kept in the result and therefore
        // outlives this call.
        result.lock = LockPayment(markerPath, lockError);
        if (!result.lock) return kRecordNotWritten + lockError;
        // An open payment under this order number is the only trace of money
        // that may have moved: another amount or code never replaces it.
        if (!SamePaymentAsOpenMarker(markerPath, customerCode, total)) return kOrderStillOpen;
        // The server's number is still unknown and stays empty until a reply names it.
        const std::string written = WritePayMarker(markerPath, lines, {payType, ""});
        if (written != "OK") return kRecordNotWritten + written;

        // Set before the call, not after: if post throws, the request may already have left, and
        // the caller must treat the outcome as open.
        result.requestSent = true;
        const HttpPostResult reply = env.post(url, lines);
        // A transport error does not say whether the server got the request, so the marker stays
        // and the result keeps the lock.
        if (reply.status != "OK") {
            return std::string(kConnectFailed) + "\r\n错误信息(" + reply.status + ")";
        }
        pugi::xml_document document;
        const pugi::xml_node root = ParsePayReply(document, reply.reply);
        // Only "0" is treated as a refusal; any other code goes on to ResultVal, where the two
        // flags decide.
        if (ReadPayNode(root, "ResultCode") == "0") {
            const std::string message = ReadPayNode(root, "ResultMsg");
            if (TrimBlanks(message).empty()) return kRefusedWithoutReason;
            // Not knowing an order it was just sent is no refusal: the code
            // may have been charged all the same.
            if (message.find(kNoSuchTrade) != std::string::npos) return kBarCodeNotConfirmed;
            // The refusal is journalled before the marker goes; a journal
            // that cannot be written keeps the marker for recovery.
            SettledPayment refused{payType, dogNo, outTradeNo, "", total, "", kSettledRefused, ""};
            SettlePaidMarker(markerPath, refused, *env.clock);
            return kServerRefusedPrefix + message;
        }
        const pugi::xml_node value = RequirePayNode(root, "ResultVal");
        result.serverTradeNo = ReadPayNode(value, "Out_trade_no");
        // Recovery names the order by the server's number from now on.
        WritePayMarkerInfo(markerPath, {payType, result.serverTradeNo});
        const std::string isPaySuccess = ReadPayNode(value, "IsPaySuccess");
        const std::string fundChange = ReadPayNode(value, "Fund_change");
        if (HasPayNode(value, "Receipt_Amount")) {
            result.receiptAmount = ReadPayNode(value, "Receipt_Amount");
        }
        // Without a Receipt_Amount in the reply, the struct's initial "0.00" is what gets
        // normalised against the total.
        result.receiptAmount = NormaliseReceiptAmount(result.receiptAmount, total);
        // Both flags are needed. With Fund_change "Y" and IsPaySuccess "n" the status is still
        // "OK" but paid stays "n": the payment is pending and its marker remains.
        if (IsYes(fundChange) && IsYes(isPaySuccess)) {
            result.paid = "y";
            const std::string settled =
                SettlePaidMarker(markerPath,
                                 {payType, dogNo, outTradeNo, result.serverTradeNo, total,
                                  result.receiptAmount, kSettledPaid, ""},
                                 *env.clock);
            // The money has been taken, so a journal failure must not turn the status into an
            // error; it travels separately.
            if (settled != "OK") result.warning = settled;
        }
        return "OK";
    });
    return result;
}

PayQueryResult PayQuery(const PayEndpoints& urls, const std::string& payType,
                        const std::string& dogNo, const std::string& posNo,
                        const std::string& oldTradeNo, bool prefixFlag, std::string& serverTradeNo,
                        const PayEnv& env) {
    PayQueryResult result;
    result.status = Guarded([&]() -> std::string {
        const std::string cuid = PayRequestId(*env.clock);
        // For an own order number whose server number is known, cuidold goes out empty and "out"
        // alone names the order. Other order numbers are sent in cuidold in either case.
        const bool report = IsOwnOrderNo(oldTradeNo);
        // Without the server's number (its barcode reply never arrived) the
        // order is named by the client's number instead, else the query
        // names no order and a payment that went through looks unknown.
        const std::string old = report && !serverTradeNo.empty() ? std::string() : oldTradeNo;
        const std::string out = AsciiLower(serverTradeNo);
        const std::string dogno = AsciiLower(dogNo);
        std::string cuidold = AsciiLower(old);
        // The prefix rebuilds the id PayBarCode sent: "77" under dogNo "AB1" becomes "ab177". An
        // empty number stays empty, since the bare dogNo would name no order.
        if (!cuidold.empty() && prefixFlag) cuidold = AsciiLower(dogno + cuidold);
        const std::vector<std::string> lines = BuildPayLines(
            "Query2", {{"cuid", cuid}, {"cuidold", cuidold}, {"dogno", dogno}, {"out", out}},
            {{"dogno", dogno},
             {"posno", posNo},
             {"cuid", cuid},
             {"cuidold", cuidold},
             {"out", out}},
            report);

        const HttpPostResult reply = PostToEndpoint(urls, payType, lines, env);
        // The "Err:" prefix sets a failed post apart from a message the server itself gave.
        if (reply.status != "OK") return "Err:" + reply.status;
        pugi::xml_document document;
        const pugi::xml_node root = ParsePayReply(document, reply.reply);
        if (ReadPayNode(root, "ResultCode") == "0") return ReadPayNode(root, "ResultMsg");
        const pugi::xml_node value = RequirePayNode(root, "ResultVal");
        // Stored before the paid check, so the caller receives the server's number even when the
        // order turns out unpaid, and can name the order by it next time.
        serverTradeNo = ReadPayNode(value, "Out_trade_no");
        result.paid = ReadPayNode(value, "IsPaySuccess");
        // Total_fee is read only past this point, so an unpaid reply may lack it.
        if (!IsYes(result.paid)) return kQueryNotPaid;
        result.totalFee = ReadPayNode(value, "Total_fee");
        if (HasPayNode(value, "Receipt_Amount")) {
            result.receiptAmount = ReadPayNode(value, "Receipt_Amount");
        }
        result.receiptAmount = NormaliseReceiptAmount(result.receiptAmount, result.totalFee);
        // Checked last: with this status, paid and both amounts are already filled in, so callers
        // must go by the status and not by paid alone.
        if (!ParseAmountCents(result.totalFee)) return kBadTotalFee;
        return "OK";
    });
    return result;
}

std::string PayRefund(const PayEndpoints& urls, const std::string& payType,
                      const std::string& dogNo, const std::string& posNo,
                      const std::string& oldTradeNo, const std::string& serverTradeNo,
                      const std::string& amount, const PayEnv& env) {
    return Guarded([&]() -> std::string {
        // A fresh id for the refund request itself; the order being refunded is named by cuidold
        // and out.
        const std::string cuid = PayRequestId(*env.clock);
        const std::string dogno = AsciiLower(dogNo);
        const std::string cuidold = AsciiLower(dogno + oldTradeNo);
        const std::string out = AsciiLower(serverTradeNo);
        const std::vector<std::string> lines = BuildPayLines("Refund2",
                                                             {{"amount", amount},
                                                              {"cuid", cuid},
                                                              {"cuidold", cuidold},
                                                              {"dogno", dogno},
                                                              {"out", out},
                                                              {"reason", kRefundReason}},
                                                             {{"dogno", dogno},
                                                              {"posno", posNo},
                                                              {"cuid", cuid},
                                                              {"cuidold", cuidold},
                                                              {"out", out},
                                                              {"amount", amount},
                                                              {"reason", kRefundReason}},
                                                             IsOwnOrderNo(oldTradeNo));

        std::string fundChange;
        const std::string status = PostReversal(urls, payType, lines, env, fundChange);
        if (status != "OK") return status;
        // "w" is accepted as well as "y", in either case; any other value fails the refund even
        // though the server answered without an error code.
        if (!IsYes(fundChange) && !SameTextNoCase(fundChange, "w")) return kRefundFailed;
        return "OK";
    });
}

std::string CancelPayOrder(const PayEndpoints& urls, const std::string& payType,
                           const std::string& dogNo, const std::string& oldTradeNo,
                           const std::string& serverTradeNo, const PayEnv& env) {
    return Guarded([&]() -> std::string {
        const std::string cuid = PayRequestId(*env.clock);
        const std::string dogno = AsciiLower(dogNo);
        const std::string out = AsciiLower(serverTradeNo);
        // An order known only by its server number sends an empty cuidold instead of the dogNo on
        // its own.
        const std::string cuidold = oldTradeNo.empty() ? "" : AsciiLower(dogno + oldTradeNo);
        const std::vector<std::string> lines = BuildPayLines(
            "Cancel2", {{"cuid", cuid}, {"cuidold", cuidold}, {"dogno", dogno}, {"out", out}},
            {{"dogno", dogno}, {"cuid", cuid}, {"cuidold", cuidold}, {"out", out}}, false);

        std::string fundChange;
        // Unlike a refund, the Fund_change value is not judged here: a complete reply whose
        // ResultCode is not "0" is enough for "OK".
        return PostReversal(urls, payType, lines, env, fundChange);
    });
}

}  // namespace tillora
