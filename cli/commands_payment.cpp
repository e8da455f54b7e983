/*
 * Runs barcode payments, bill checks and refunds from the command line by giving CollectPayment
 * console versions of the parts that otherwise open windows. RunPay calls Collect directly, while
 * RunCheck and RunCollectRefund come to it through RunBill, except for the refund form that
 * RunRefund takes. Collect builds the host, runner, voice, receipt and message objects for one
 * run, lets CollectPayment use them, and copies what they recorded into a Collected. Report turns
 * that into key=value lines and the exit code, so progress and messages on stderr stay apart from
 * the result.
 */
#include "cli/commands_payment.h"

#include <QGuiApplication>
#include <algorithm>
#include <iostream>
#include <memory>
#include <mutex>

#include "cli/cli_command.h"
#include "cli/commands_pay.h"
#include "cli/gui_application.h"
#include "payment/collect_outcome.h"
#include "payment/collect_payment.h"
#include "payment/payment_code.h"
#include "print/receipt_printer.h"
#include "sound/voice_player.h"
#include "sound/wav_player.h"
#include "util/amount_text.h"

namespace tillora::cli {
namespace {

constexpr const char* kPayUsage = "usage: pay --amount A --code C [--cancel-unconfirmed]";
constexpr const char* kCheckUsage = "usage: check --order TRADE_NO --amount A [--kind W|A]";
constexpr const char* kRefundUsage =
    "usage: refund --order TRADE_NO --amount A --kind W|A\n"
    "       refund --order O --trade-no T --amount A --pay-type T";

// The check dialog's part without a window: report the payment unconfirmed,
// or check once more and cancel the order as the dialog's cancel does.
class CliHost : public PayCommandHost {
public:
    CliHost(PaySteps& steps, bool cancelUnconfirmed)
        : steps_(steps), cancelUnconfirmed_(cancelUnconfirmed) {}

    // Read by Collect after the run. It is set wherever OpenCheckDialog returns Unsettled, and
    // stays false after a successful cancel, so that case ends as a plain failure and not as an
    // open payment.
    bool unconfirmed = false;
    std::string serverTradeNo;

    void ShowProgress(const std::string& text) override { std::cerr << text << '\n'; }

    CheckDialogResult OpenCheckDialog(CheckTarget& target, std::string& amount,
                                      std::string& receivedAmount) override {
        // Saved before the early return, so that an unsettled payment can still be reported by its
        // server number.
        serverTradeNo = target.ServerTradeNo;
        // Without the flag nothing more is sent to the server here: the order stays as it is and
        // the user follows it up later.
        if (!cancelUnconfirmed_) {
            unconfirmed = true;
            return CheckDialogResult::Unsettled;
        }
        std::cerr << kCheckingText << '\n';
        const CheckOutcome checked = CheckPaymentOnce(target, steps_);
        // Read again because the check works on the target itself; a server number it puts there
        // has to replace the one saved above.
        serverTradeNo = target.ServerTradeNo;
        // A payment that came through late is accepted here, before the cancel below can touch it.
        // The two amounts go back to the caller through the reference parameters.
        if (checked.status == "OK") {
            amount = checked.amount;
            receivedAmount = checked.receivedAmount;
            return CheckDialogResult::Paid;
        }
        std::cerr << checked.status << '\n' << kCancellingText << '\n';
        // Any check status other than "OK" leads here, a failed query as well as an unpaid order.
        // If the cancel fails too, the order may still be paid, so the result is Unsettled and not
        // Cancelled.
        const std::string cancelled = CancelUnpaidOrder(target, steps_);
        if (cancelled == "OK") return CheckDialogResult::Cancelled;
        std::cerr << CancelFailedText(cancelled) << '\n';
        unconfirmed = true;
        return CheckDialogResult::Unsettled;
    }

private:
    PaySteps& steps_;
    bool cancelUnconfirmed_;
};

// The runner on this thread, keeping the order number and received amount
// for the output lines.
class CliRunner : public PaymentCommandRunner {
public:
    CliRunner(PaySteps& steps, PollWaiter& waiter, PayCommandHost& host)
        : inner_(steps, waiter, host) {}

    std::string outTradeNo;
    std::string received;

    std::string RunPaymentCommand(const std::string& payType, const std::string& command,
                                  const PayEndpoints& urls, const PaymentRecord& record,
                                  std::string& amount, std::string& receivedAmount,
                                  std::string& orderNo, std::string& info) override {
        // The record is seen only during this call, so its order number is copied for Report.
        outTradeNo = record.OutTradeNo;
        const std::string result = inner_.RunPaymentCommand(payType, command, urls, record, amount,
                                                            receivedAmount, orderNo, info);
        // The inner runner fills receivedAmount through the reference, so it can be copied only
        // after the call. It is copied whatever the result; Collect drops it when the payment did
        // not succeed.
        received = receivedAmount;
        return result;
    }

private:
    HeadlessCommandRunner inner_;
};

// The announcement plays to its end before the command exits.
class CliVoice : public PaymentVoice {
public:
    void Announce(const std::string& amount, const std::string& key) override {
        // The prompt is local to this call: its text must be set before Start, and WaitFor must
        // return before the prompt goes out of scope.
        VoicePrompt announcement(CreateSystemWavPlayer(), std::make_shared<std::mutex>());
        announcement.SetPrompt(amount, key);
        announcement.Start();
        announcement.WaitFor();
    }
};

// Printing needs a GUI application: made at the first receipt, kept for the run.
class CliReceipt : public PaymentReceipt {
public:
    std::string Print(const std::vector<std::string>& request, const Settings& settings) override {
        // Qt allows one application object at a time, so an existing one is reused. The one made
        // here lives as long as this CliReceipt, which is until Collect returns.
        if (!QGuiApplication::instance()) app_ = MakeGuiApplication();
        return PrintReceipt(request, settings);
    }

private:
    std::unique_ptr<QGuiApplication> app_;
};

// Keeps what CollectPayment would show in message boxes, besides echoing it to stderr at once.
class CliMessages : public PaymentMessages {
public:
    // Holds only the latest info text, as each call replaces the one before; warnings are gathered
    // in full.
    std::string shown;
    std::vector<std::string> warnings;
    void ShowInfo(const std::string& text) override {
        std::cerr << text << '\n';
        shown = text;
    }
    void ShowWarning(const std::string& text) override {
        std::cerr << text << '\n';
        warnings.push_back(text);
    }
};

// The result of one run, copied out of the helper objects before they go out of scope at the end
// of Collect.
struct Collected {
    bool ok = false;
    bool unconfirmed = false;
    std::string amount;
    std::string orderNo;  // the server's order number
    std::string outTradeNo;
    std::string received;
    std::string message;                // the failure shown
    std::vector<std::string> warnings;  // beside a payment that went through
};

// Serves both kinds of call: a new payment passes a code and an empty orderNo, a bill check or
// refund passes the bill's order number and an empty code.
Collected Collect(const std::string& payType, const std::string& command, const std::string& code,
                  const std::string& amount, const std::string& orderNo, bool cancelUnconfirmed,
                  const Settings& settings) {
    // The host and runner hold references to steps, and the runner also to waiter and host, so
    // these are declared first and destroyed last.
    PayClientSteps steps;
    SleepingWaiter waiter;
    CliHost host(steps, cancelUnconfirmed);
    CliRunner runner(steps, waiter, host);
    CliVoice voice;
    CliReceipt receipt;
    CliMessages messages;
    Collected c;
    c.amount = amount;
    c.orderNo = orderNo;
    c.ok = CollectPayment(settings, payType, command, code, c.amount, c.orderNo,
                          {runner, voice, receipt, messages, SystemClock()});
    c.unconfirmed = host.unconfirmed;
    c.message = messages.shown;
    c.warnings = messages.warnings;
    c.outTradeNo = runner.outTradeNo;
    // The runner may hold an amount from a command that did not end in a payment, so a failure
    // reports none.
    c.received = c.ok ? runner.received : "";
    // An unsettled or cancelled payment is known by the server number it got.
    if (!c.ok && !host.serverTradeNo.empty()) c.orderNo = host.serverTradeNo;
    return c;
}

// The pay type of a bill: its kind ("W" WeChat Pay, "A" Alipay) on the
// configured channel.
std::string BillPayType(const std::string& kind, const Settings& settings) {
    std::string payType;
    // RunBill lets only "W" and "A" through, so anything but "A" is "W" here.
    PayTypeForChannel(kind == "A" ? kCodeAlipay : kCodeWeChat, settings.NetPay, payType);
    return payType;
}

// status: "OK", "unconfirmed" (the order may still be paid) or the message.
int Report(const Collected& c) {
    // Success is tested first, then the open state, and only then the message. A cancelled payment
    // with no message shown gives "failed" and kExitFailure, while an open one gives "unconfirmed"
    // and kExitUnconfirmed even if a message was shown.
    const std::string status = c.ok            ? "OK"
                               : c.unconfirmed ? "unconfirmed"
                                               : (c.message.empty() ? "failed" : c.message);
    // These five values are written for every outcome that gets here, so a script can look for the
    // same keys; some may be empty.
    PrintValue("status", status);
    PrintValue("order", c.outTradeNo);
    PrintValue("trade_no", c.orderNo);
    PrintValue("amount", c.amount);
    PrintValue("received", c.received);
    for (const std::string& warning : c.warnings) PrintValue("warning", warning);
    if (c.unconfirmed) {
        PrintValue("warning", UnconfirmedText(c.amount, c.outTradeNo, kCliUnsettledPlace));
    }
    if (c.ok) return kExitOk;
    return c.unconfirmed ? kExitUnconfirmed : kExitFailure;
}

// Shared by check and refund, which differ in the command passed to CollectPayment and in whether
// the kind must be given. A check without --kind counts as "W"; a refund without it is a usage
// error, so money is not sent back on a guessed channel.
int RunBill(const std::vector<std::string>& args, const char* command, bool kindRequired,
            const char* usage) {
    const auto options = kindRequired ? ParseOptions(args, {"order", "amount", "kind"}, {})
                                      : ParseOptions(args, {"order", "amount"}, {"kind"});
    if (!options) return UsageError(usage);
    const std::string kind = options->count("kind") ? options->at("kind") : "W";
    if (kind != "W" && kind != "A") return UsageError(usage);
    // This only tests that the amount can be read. The parsed value is dropped and the text goes
    // on as typed.
    if (!ParseAmountCents(options->at("amount"))) return UsageError(usage);
    Settings settings;
    if (!LoadSettingsOrReport(settings)) return kExitFailure;
    const std::string payType = BillPayType(kind, settings);
    // The false argument keeps a check or refund that stays unconfirmed from cancelling the order.
    Collected c =
        Collect(payType, command, "", options->at("amount"), options->at("order"), false, settings);
    // The order number made for this run belongs to no bill.
    c.outTradeNo = options->at("order");
    return Report(c);
}

}  // namespace

int RunPay(const std::vector<std::string>& args) {
    const auto options = ParseOptions(args, {"amount", "code"}, {}, {"cancel-unconfirmed"});
    if (!options) return UsageError(kPayUsage);
    Settings settings;
    if (!LoadSettingsOrReport(settings)) return kExitFailure;
    const std::string& code = options->at("code");
    const int kind = ClassifyPaymentCode(code);
    std::string payType;
    PayTypeForChannel(kind, settings.NetPay, payType);
    // Covers both an unrecognised code and a channel that gives no pay type. It returns before
    // Collect, so no payment is started and only the status line is printed.
    if (kind == kCodeUnknown || payType.empty()) {
        const std::string status = "无法识别的付款码，或收款通道未设置";
        std::cerr << status << '\n';
        PrintValue("status", status);
        return kExitFailure;
    }
    // A new payment has no server order number yet, hence the empty argument.
    return Report(Collect(payType, "AliBarcodePay", code, options->at("amount"), "",
                          options->count("cancel-unconfirmed") > 0, settings));
}

int RunCheck(const std::vector<std::string>& args) {
    return RunBill(args, "CheckPay", false, kCheckUsage);
}

int RunCollectRefund(const std::vector<std::string>& args) {
    // Looks at the raw arguments because the two refund forms take different options. Either flag
    // is enough to choose the single-request form, and RunRefund then gets the whole list to parse
    // itself.
    const bool singleRequest = std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a == "--trade-no" || a == "--pay-type";
    });
    if (singleRequest) return RunRefund(args);
    return RunBill(args, "ClearPay", true, kRefundUsage);
}

}  // namespace tillora::cli
