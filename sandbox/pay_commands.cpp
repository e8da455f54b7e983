/*
 * Answers four payment commands from the order store and from a rule picked by the payment code,
 * so that a client can be shown success, delay or failure. RunPayCommand dispatches on ActionCmd;
 * each handler checks the signature first, then takes ordersMutex and holds it until its answer is
 * built, so looking up, deciding and storing form one step. An order starts in BarCode as paid or
 * pending; Query can turn pending into paid, Refund turns paid into refunded, and Cancel turns
 * pending into cancelled. Refusals and results both travel as a PayAnswer, which ZazavuXml turns
 * into the reply.
 */
#include "sandbox/pay_commands.h"

#include <pugixml.hpp>

#include <cstdio>
#include <sstream>

#include "encoding/digest.h"
#include "encoding/gbk.h"
#include "payment/payment_code.h"
#include "sandbox/pay_rules.h"
#include "util/clock.h"
#include "util/number_text.h"

namespace tillora::sandbox {
namespace {

constexpr const char* kNoSuchTrade = "系统无此笔交易";

// Changes ASCII letters only, so the bytes of Chinese characters stay as they are and the locale
// plays no part.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A missing field and an empty one look the same to the callers.
std::string Field(const PayForm& form, const std::string& name) {
    const auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
}

// Signed name and the form field it is read from, in signing order.
using SignedFields = std::vector<std::pair<const char*, const char*>>;

// A query and a cancellation sign the same fields.
const SignedFields kOrderLookupFields = {
    {"cuid", "cuid"}, {"cuidold", "cuidold"}, {"dogno", "dogno"}, {"out", "out"}};

// The signature as the server checks it: name=value pairs in the given
// order, "&key=" and the shared key, MD5 over the GBK bytes, lower-case hex.
bool SignatureMatches(const PayForm& form, const std::string& key,
                      const SignedFields& signedFields) {
    // Missing fields still take part, as empty values. A query with just cuid 7 and dogno ab signs
    // "cuid=7&cuidold=&dogno=ab&out=&key=" followed by the key.
    std::string text;
    for (const auto& [signedName, sentName] : signedFields) {
        if (!text.empty()) text += '&';
        text += std::string(signedName) + "=" + Field(form, sentName);
    }
    text += "&key=" + key;
    // Both sides are lowered, so the client may send its hex digits in either case.
    return Lower(Md5HexStr(Utf8ToGbk(text))) == Lower(Field(form, "sign"));
}

// handled keeps its default here, while OrderAnswer sets it to true; ZazavuXml derives ResultCode
// from it.
PayAnswer Refuse(const std::string& message) {
    PayAnswer answer;
    answer.message = message;
    answer.outcome = "refused: " + message;
    return answer;
}

std::string NowText() {
    const std::tm t = LocalTime(SystemClock().Now());
    char text[64];
    // tm counts years from 1900 and months from 0. The fixed width matters, because OrderStore
    // compares and sorts these texts as times.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string Money(double yuan) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", yuan);
    return text;
}

// A refunded order still counts as paid, so a query keeps answering "y" for IsPaySuccess and
// Cancel refuses it.
bool IsPaid(const Order& order) {
    return order.state == "paid" || order.state == "refunded";
}

PayAnswer OrderAnswer(const Order& order) {
    PayAnswer answer;
    answer.handled = true;
    const bool paid = IsPaid(order);
    // Fund_change is "y" only in state "paid", so a refunded order answers "n" there beside
    // IsPaySuccess "y". Receipt_Amount is left out for unpaid orders, whose received is just a
    // copy of the total.
    answer.values = {{"Out_trade_no", order.tradeNo},
                     {"IsPaySuccess", paid ? "y" : "n"},
                     {"Fund_change", order.state == "paid" ? "y" : "n"},
                     {"Total_fee", order.total}};
    if (paid) answer.values.emplace_back("Receipt_Amount", order.received);
    answer.outcome = order.tradeNo + " " + order.state;
    return answer;
}

// The client's order number as the bill list shows it: the cuid without the
// merchant prefix; orders of the desk program get back their "ReVav-".
std::string ClientNumber(const std::string& cuid, const std::string& dogno, bool report) {
    // With dogno ab, cuid abrevav-17 and report "y", dropping the prefix gives revav-17 and the
    // result is ReVav-17. A cuid that doesn't start with the dogno is taken whole.
    std::string number = cuid.rfind(dogno, 0) == 0 ? cuid.substr(dogno.size()) : cuid;
    if (report && number.rfind("revav-", 0) == 0) number = "ReVav-" + number.substr(6);
    return number;
}

PayAnswer BarCode(SandboxData& data, const std::string& service, const PayForm& form) {
    if (!SignatureMatches(form, data.config.paySignKey,
                          {{"body", "body"},
                           {"cuid", "cuid"},
                           {"dogno", "dogno"},
                           {"dynamicid", "dynamicId"},
                           {"member", "member"},
                           {"subject", "subject"},
                           {"total", "total"}})) {
        return Refuse("签名错误");
    }
    const std::string dogno = Field(form, "dogno");
    const std::string cuid = Field(form, "cuid");
    const std::string code = Field(form, "dynamicId");
    const std::string total = Field(form, "total");
    if (dogno.empty() || cuid.empty()) return Refuse("缺少商户号或订单号");
    // IsFloatStr has to come first, because stod throws on text that doesn't start with a number.
    if (!IsFloatStr(total) || std::stod(total) <= 0) return Refuse("金额无效：" + total);
    const int kind = ClassifyPaymentCode(code);
    if (kind == kCodeUnknown) return Refuse("付款码无效");

    // Held from the lookup to the insert: otherwise two copies of one request could both find
    // nothing, and the second insert would fail on the UNIQUE cuid.
    std::lock_guard lock(data.ordersMutex);
    // Totals compare as texts, so 10 and 10.0 under one cuid count as different amounts.
    if (const auto known = data.orders.FindByCuid(cuid)) {
        // A repeated request gets the order's state; another payment under
        // the same order number (another amount or payment code) is refused.
        if (known->total != total || known->kind != kind || known->code != code ||
            known->service != service) {
            return Refuse("订单号重复");
        }
        return OrderAnswer(*known);
    }
    const PayRule rule = RuleForCode(code);
    // Returns before anything is stored, so the same cuid can be tried again with another code.
    if (rule.kind == PayRule::Kind::Refused) return Refuse(kRefusedMessage);

    Order order;
    order.clientNo = ClientNumber(cuid, dogno, Field(form, "report") == "y");
    order.cuid = cuid;
    order.dogno = Lower(dogno);
    order.service = service;
    order.kind = kind;
    order.total = total;
    order.received = total;
    order.state = "paid";
    order.createdAt = NowText();
    order.code = code;
    switch (rule.kind) {
        case PayRule::Kind::PaidWithDiscount: {
            // The parameter counts hundredths: total 10.00 with parameter 150 gives 8.50. The
            // floor keeps a discount as large as the total from leaving nothing, so total 1.00
            // with 150 gives 0.01.
            const double received = std::stod(total) - rule.parameter / 100.0;
            order.received = Money(received >= 0.01 ? received : 0.01);
            break;
        }
        case PayRule::Kind::PaidAtQuery:
            order.state = "pending";
            order.paidAfterQueries = rule.parameter;
            break;
        // paidAfterQueries stays 0, which Query takes as never.
        case PayRule::Kind::NeverPaid:
            order.state = "pending";
            break;
        case PayRule::Kind::NoSuchTrade:
        case PayRule::Kind::SlowThenUnknown:
            order.state = "pending";
            order.noSuchTradeOnQuery = true;
            break;
        // The other kinds, SlowThenPaid among them, keep the state "paid" set above.
        default:
            break;
    }
    PayAnswer answer = OrderAnswer(data.orders.Insert(order));
    // The delay is only noted in the answer; sleeping here would hold ordersMutex and block the
    // other commands. The order is already stored, so after SlowThenPaid a client that gave up
    // waiting can still find it paid.
    if (rule.kind == PayRule::Kind::SlowThenPaid || rule.kind == PayRule::Kind::SlowThenUnknown) {
        answer.delayMs = rule.parameter;
    }
    return answer;
}

// The order a query, refund or cancellation names, the way the protocol
// names it: "out" is the server's own order number; only when it is empty
// does "cuidold" name the order by its BarCode cuid. Anything else (the
// client's order number in "out", a cuid in "out", both empty) names no
// order. Only the merchant's own orders, and only at the endpoint that took
// the order: another channel never heard of it.
std::optional<Order> FindNamedOrder(SandboxData& data, const std::string& service,
                                    const PayForm& form) {
    const std::string out = Field(form, "out");
    const std::string cuidold = Field(form, "cuidold");
    std::optional<Order> order;
    if (!out.empty()) {
        order = data.orders.FindByTradeNo(out);
    } else if (!cuidold.empty()) {
        order = data.orders.FindByCuid(cuidold);
    }
    if (order && (order->dogno != Field(form, "dogno") || order->service != service)) {
        return std::nullopt;
    }
    return order;
}

PayAnswer Query(SandboxData& data, const std::string& service, const PayForm& form) {
    if (!SignatureMatches(form, data.config.paySignKey, kOrderLookupFields)) {
        return Refuse("签名错误");
    }
    std::lock_guard lock(data.ordersMutex);
    std::optional<Order> order = FindNamedOrder(data, service, form);
    // noSuchTradeOnQuery is tested here alone: a repeated BarCode, a refund or a cancellation
    // still sees such an order.
    if (!order || order->noSuchTradeOnQuery) return Refuse(kNoSuchTrade);
    if (order->state == "cancelled") return Refuse("订单已撤销");
    if (order->state == "pending") {
        // With paidAfterQueries 3, two queries answer "n", and the third turns the order paid and
        // answers "y" at once. The count is stored even when the state stays pending, so it
        // carries on after a restart.
        ++order->queries;
        if (order->paidAfterQueries > 0 && order->queries >= order->paidAfterQueries) {
            order->state = "paid";
        }
        data.orders.Update(*order);
    }
    return OrderAnswer(*order);
}

PayAnswer Refund(SandboxData& data, const std::string& service, const PayForm& form) {
    if (!SignatureMatches(form, data.config.paySignKey,
                          {{"amount", "amount"},
                           {"cuid", "cuid"},
                           {"cuidold", "cuidold"},
                           {"dogno", "dogno"},
                           {"out", "out"},
                           {"reason", "reason"}})) {
        return Refuse("签名错误");
    }
    const std::string amount = Field(form, "amount");
    std::lock_guard lock(data.ordersMutex);
    std::optional<Order> order = FindNamedOrder(data, service, form);
    if (!order) return Refuse(kNoSuchTrade);
    // Must come before the next test, which would report a refunded order as unpaid.
    if (order->state == "refunded") return Refuse("该订单已退款，不能重复退款");
    if (order->state != "paid") return Refuse("订单未支付，不能退款");
    // The margin lets through an amount that rounding has put a hair above the total; 10.01
    // against 10.00 is refused.
    if (!IsFloatStr(amount) || std::stod(amount) <= 0 ||
        std::stod(amount) > std::stod(order->total) + 0.0001) {
        return Refuse("退款金额无效：" + amount);
    }
    // A part refund, such as 3.00 of 10.00, also moves the whole order to "refunded", so no second
    // one can follow.
    order->state = "refunded";
    data.orders.Update(*order);
    PayAnswer answer = OrderAnswer(*order);
    // Replaces the values from OrderAnswer, which would give Fund_change "n" for a refunded order;
    // here "y" reports the refund itself. The outcome text is kept.
    answer.values = {{"Out_trade_no", order->tradeNo}, {"IsPaySuccess", "y"}, {"Fund_change", "y"}};
    return answer;
}

PayAnswer Cancel(SandboxData& data, const std::string& service, const PayForm& form) {
    if (!SignatureMatches(form, data.config.paySignKey, kOrderLookupFields)) {
        return Refuse("签名错误");
    }
    std::lock_guard lock(data.ordersMutex);
    std::optional<Order> order = FindNamedOrder(data, service, form);
    if (!order) return Refuse(kNoSuchTrade);
    // Pending and already cancelled orders both pass, so a repeated cancellation gets the same
    // answer as the first.
    if (IsPaid(*order)) return Refuse("订单已支付，不能撤销");
    order->state = "cancelled";
    data.orders.Update(*order);
    return OrderAnswer(*order);
}

}  // namespace

std::string ZazavuXml(const PayAnswer& answer) {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = document.append_child("Zazavu");
    root.append_child("ResultCode").text() = answer.handled ? "1" : "0";
    root.append_child("ResultMsg").text() = answer.message.c_str();
    // A refusal carries no ResultVal element at all, not an empty one.
    if (answer.handled) {
        pugi::xml_node value = root.append_child("ResultVal");
        for (const auto& [name, text] : answer.values) {
            value.append_child(name.c_str()).text() = text.c_str();
        }
    }
    std::ostringstream out;
    // format_raw writes no indentation or line breaks. pugixml escapes markup characters while
    // saving, so the messages may contain them.
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

PayAnswer RunPayCommand(SandboxData& data, const std::string& service, const PayForm& form) {
    const std::string command = Field(form, "ActionCmd");
    PayAnswer answer;
    try {
        if (command == "BarCode") {
            answer = BarCode(data, service, form);
        } else if (command == "Query2") {
            answer = Query(data, service, form);
        } else if (command == "Refund2") {
            answer = Refund(data, service, form);
        } else if (command == "Cancel2") {
            answer = Cancel(data, service, form);
        } else {
            answer = Refuse("未知的 ActionCmd：" + command);
        }
    } catch (const std::exception& e) {
        // Exceptions from the store or from stod end here as an ordinary refusal; by then the
        // handler's lock_guard has released the mutex.
        answer = Refuse(std::string("服务器内部错误：") + e.what());
    }
    // Puts the command, or "?" when the form named none, in front of each outcome, refusals
    // included.
    answer.outcome = (command.empty() ? "?" : command) + " " + answer.outcome;
    return answer;
}

}  // namespace tillora::sandbox
