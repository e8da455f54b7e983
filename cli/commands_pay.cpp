/*
 * Takes, queries, refunds and cancels payments and tests the account login from the command line.
 * Each handler checks its options before it loads the settings, so bad usage never reaches the
 * server. The settings supply the account, and for collecting and querying also the channel that
 * ChoosePayType works from. Exit codes separate a plain failure from a payment whose outcome is
 * unknown, because repeating the latter could charge the customer twice.
 */
#include "cli/commands_pay.h"

#include <iostream>

#include "cli/cli_command.h"
#include "payclient/order_number.h"
#include "payclient/pay_operations.h"
#include "payment/collect_outcome.h"
#include "payment/payment_code.h"
#include "settings/account_api.h"
#include "util/amount_text.h"

namespace tillora::cli {
namespace {

// Passed along when collecting, querying and refunding; CancelPayOrder takes no such argument.
constexpr const char* kPosNo = "SK";

// --pay-type when given; otherwise the channel's pay type for the code's kind
// (WeChat Pay when there is no code, as the bill list checks orders).
std::string ChoosePayType(const Options& options, const Settings& settings, int kind) {
    // A given pay type is used as it stands, without a check against the configured channel.
    if (options.count("pay-type")) return options.at("pay-type");
    // Starts empty and stays so unless PayTypeForChannel fills it in; RunBarcode treats an empty
    // result as an error.
    std::string payType;
    PayTypeForChannel(kind, settings.NetPay, payType);
    return payType;
}

int StatusExit(const std::string& status) {
    if (status != "OK") std::cerr << status << '\n';
    return status == "OK" ? kExitOk : kExitFailure;
}

}  // namespace

int RunBarcode(const std::vector<std::string>& args) {
    const auto options = ParseOptions(args, {"code", "amount"}, {"order", "pay-type"});
    if (!options)
        return UsageError("usage: barcode --code C --amount A [--order O] [--pay-type T]");
    const std::string& code = options->at("code");
    const auto amount = NormaliseAmountText(options->at("amount"));
    if (!amount) return UsageError("--amount must be a decimal amount such as 12.50");
    Settings settings;
    if (!LoadSettingsOrReport(settings)) return kExitFailure;
    const std::string payType = ChoosePayType(*options, settings, ClassifyPaymentCode(code));
    // Stops before an order number is made or a request sent, so this failure can be retried
    // freely.
    if (payType.empty()) {
        const std::string status = "无法识别的付款码，或收款通道未设置";
        PrintValue("status", status);
        return StatusExit(status);
    }
    // A caller that passes its own order number knows it even if this process dies during the
    // request; a generated one is known only from the output below.
    const std::string order =
        options->count("order") ? options->at("order") : MakeOutTradeNo(settings.UserId);
    const PayBarCodeResult result =
        PayBarCode(BuildPayUrlDef(""), "", payType, "", settings.StoreName, settings.UserId, kPosNo,
                   order, code, *amount);
    // These lines appear for every outcome of the request, so the order number for a later query
    // is there even when the payment failed.
    PrintValue("status", result.status);
    PrintValue("trade_no", result.serverTradeNo);
    PrintValue("paid", result.paid);
    PrintValue("received", result.receiptAmount);
    PrintValue("order", order);
    if (!result.warning.empty()) PrintValue("warning", result.warning);
    // Sent and not answered paid or refused: the order may still be charged.
    const bool refused = result.status.rfind(kServerRefusedPrefix, 0) == 0;
    // Three conditions mark an unknown outcome. A request that was sent and came back with an
    // empty paid and an error text exits with kExitUnconfirmed; the same error with requestSent
    // false is an ordinary failure. A status of "OK" without paid being "y" is unconfirmed too.
    if (result.requestSent && result.paid != "y" && !refused) {
        if (result.status != "OK") std::cerr << result.status << '\n';
        PrintValue("warning", UnconfirmedText(*amount, order, kCliUnsettledPlace));
        return kExitUnconfirmed;
    }
    // Reached when the payment went through, was refused by the server or was never sent, so the
    // status alone decides.
    return StatusExit(result.status);
}

int RunQuery(const std::vector<std::string>& args) {
    const auto options = ParseOptions(args, {"order", "trade-no"}, {"pay-type"});
    if (!options) return UsageError("usage: query --order O --trade-no T [--pay-type T]");
    Settings settings;
    if (!LoadSettingsOrReport(settings)) return kExitFailure;
    // PayQuery works on this local variable, and the line printed afterwards shows its value after
    // the call, not the option's text.
    std::string tradeNo = options->at("trade-no");
    const PayQueryResult result =
        PayQuery(BuildPayUrlDef(""), ChoosePayType(*options, settings, kCodeWeChat),
                 settings.UserId, kPosNo, options->at("order"), true, tradeNo);
    PrintValue("status", result.status);
    PrintValue("trade_no", tradeNo);
    PrintValue("paid", result.paid);
    PrintValue("total_fee", result.totalFee);
    PrintValue("received", result.receiptAmount);
    // An error with a paid value other than "y" leaves the payment open. With paid empty the query
    // itself failed, and that falls through to the ordinary failure exit.
    if (result.status != "OK" && !result.paid.empty() && result.paid != "y") {
        std::cerr << result.status << '\n';
        return kExitUnconfirmed;
    }
    return StatusExit(result.status);
}

int RunRefund(const std::vector<std::string>& args) {
    const auto options = ParseOptions(args, {"order", "trade-no", "amount", "pay-type"}, {});
    if (!options) {
        return UsageError("usage: refund --order O --trade-no T --amount A --pay-type T");
    }
    const auto amount = NormaliseAmountText(options->at("amount"));
    // Zero is refused by comparing the normalised text, so this relies on NormaliseAmountText
    // writing zero as "0.00".
    if (!amount || *amount == "0.00") {
        return UsageError("--amount must be a decimal amount of at least 0.01 such as 12.50");
    }
    Settings settings;
    if (!LoadSettingsOrReport(settings)) return kExitFailure;
    // The pay type comes from the command line alone here and in RunCancel: it is a required
    // option, so the configured channel is not consulted.
    const std::string status =
        PayRefund(BuildPayUrlDef(""), options->at("pay-type"), settings.UserId, kPosNo,
                  options->at("order"), options->at("trade-no"), *amount);
    PrintValue("status", status);
    return StatusExit(status);
}

int RunCancel(const std::vector<std::string>& args) {
    const auto options = ParseOptions(args, {"order", "trade-no", "pay-type"}, {});
    if (!options) return UsageError("usage: cancel --order O --trade-no T --pay-type T");
    Settings settings;
    if (!LoadSettingsOrReport(settings)) return kExitFailure;
    const std::string status =
        CancelPayOrder(BuildPayUrlDef(""), options->at("pay-type"), settings.UserId,
                       options->at("order"), options->at("trade-no"));
    // There is no unconfirmed exit for refunds and cancellations; whatever is not "OK" ends as
    // kExitFailure.
    PrintValue("status", status);
    return StatusExit(status);
}

int RunLogin(const std::vector<std::string>& args) {
    const auto options = ParseOptions(args, {}, {"user", "password", "shop"});
    if (!options) return UsageError("usage: login [--user U --password P --shop S]");
    Settings settings;
    if (!LoadSettingsOrReport(settings)) return kExitFailure;
    // Without options it logs in as the start-up does: stored account, no shop name.
    const auto value = [&](const char* name, const std::string& fallback) {
        // Each option falls back on its own, so --user without --password pairs the given user
        // with the stored password.
        return options->count(name) ? options->at(name) : fallback;
    };
    const AccountLoginResult result = AccountLogin(
        value("user", settings.UserId), value("password", settings.UserPass), value("shop", ""));
    PrintValue("status", result.status);
    PrintValue("message", result.message);
    return StatusExit(result.status);
}

}  // namespace tillora::cli
