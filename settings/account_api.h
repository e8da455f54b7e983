#pragma once

#include <string>
#include <vector>

namespace tillora {

// The account web server's reply envelope.
struct AccountReply {
    int AccessCode = 0;  // 1: request accepted
    int BizCode = 0;     // 1: action succeeded, else Message says why
    std::string Message;
};

struct JsResultParse {
    AccountReply result;
    std::string status;  // "OK" or the message to show
};

// Reads the envelope of a JSON reply. Not a JSON object: "Json 格式有误!";
// AccessCode other than 1: "数据访问失败". BizCode is left to the caller.
JsResultParse ParseJsResult(const std::string& reply);

struct AccountLoginResult {
    std::string status;   // "OK" or the message to show
    std::string message;  // the server's message on success
};

// Logs in with user number and password; the shop name is sent but not signed.
AccountLoginResult AccountLogin(const std::string& userId, const std::string& password,
                                const std::string& shopName);

// One row of the bill list.
struct BillRow {
    std::string OperDate;
    std::string OutTradeNo;
    int iStatus = 0;  // 0 未确认, 11/12 paid by Alipay/WeChat Pay, 21/22 refunded, else as sent
    double PayAmt = 0;
    std::string doPrint;   // "打印小票" or empty
    std::string doReturn;  // "退单" or "检查"
    int PayChannel = 0;    // 0 WeChat Pay, 1 Alipay (the payment-code kind)
    // Known only from this desk's own journal of settled payments.
    std::string TradeNo;         // the pay server's trade number
    std::string ReceivedAmount;  // the received amount the pay server reported, "0.00" form
};

struct FlowListResult {
    std::string status;    // "OK" or the message to show
    int total = 0;         // records in the whole time range
    bool refused = false;  // the server answered and refused (BizCode other than 1)
};

// Reads a flow-list reply: envelope, total count and rows. `table` is
// emptied first and then holds the rows read (also the ones before a failure).
FlowListResult ReadFlowList(const std::string& reply, std::vector<BillRow>& table);

// Fetches page `pageIndex` (from 0) of the account's payments between the
// times "YYYY-MM-DD HH:MM:SS". `table` is emptied first and then holds the
// rows read (also the ones before a failure).
FlowListResult GetFlowList(std::vector<BillRow>& table, const std::string& userId,
                           const std::string& begin, const std::string& end, int pageIndex,
                           int pageSize);

// The account endpoint for a request signature: [account] BaseUrl (https
// when it names no scheme) + "/api/api/kvnt/kvnt/" + signature + "/userId".
std::string AccountEndpoint(const std::string& signature);

// Request signatures (lower-case MD5 hex) with [account] ApiKey.
std::string LoginSignature(const std::string& userId, const std::string& password);
std::string FlowListSignature(const std::string& userId, const std::string& begin,
                              const std::string& end);

// A bill row from one server record: channel swapped to the payment-code kind,
// aggregator states folded into Alipay / WeChat Pay, actions by status.
BillRow BillRowFromRecord(const std::string& createTime, const std::string& outTradeNo, int status,
                          int serverPayChannel, double totalFee);

}  // namespace tillora
