/*
 * Lists payments whose outcome is still open and settles them through the pay server. Both
 * commands take the open payments from ListUnsettledPayments: RunUnsettled only prints them, while
 * RunRecover first lets RecoverPayments work on them and then counts again. The exit code of a
 * recovery rests on that second count, not on its own results.
 */
#include "cli/commands_recovery.h"

#include <charconv>
#include <chrono>

#include "cli/cli_command.h"
#include "config/service_config.h"
#include "payment/payment_recovery.h"

namespace tillora::cli {
namespace {

// "order time total" of one payment; the customer code stays in its file.
std::string Describe(const UnsettledPayment& payment) {
    return payment.outTradeNo + " " + PaymentTimeText(payment) + " " + payment.total;
}

// An option that was not given counts as success and leaves out untouched, so the default in
// RecoveryOptions stays in force. False means that the text was given but is no valid number of
// seconds.
bool ReadSeconds(const Options& options, const std::string& name, std::chrono::seconds& out) {
    if (!options.count(name)) return true;
    const std::string& text = options.at(name);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number from zero up: "60" is taken, "60s" stops before its end,
    // "-5" is negative, and an empty or overflowing text sets error.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return false;
    out = std::chrono::seconds(value);
    return true;
}

}  // namespace

int RunUnsettled(const std::vector<std::string>& args) {
    const auto options = ParseOptions(args, {}, {}, {"journal"});
    if (!options) return UsageError("usage: unsettled [--journal]");
    const std::vector<UnsettledPayment> payments = ListUnsettledPayments();
    for (const UnsettledPayment& payment : payments) PrintValue("unsettled", Describe(payment));
    PrintValue("count", std::to_string(payments.size()));
    if (options->count("journal")) {
        // Paid payments the desk journalled, whether or not it lived to say so.
        const std::vector<SettledPayment> paid = JournalledPaidPayments();
        for (const SettledPayment& p : paid) {
            PrintValue("journal", p.outTradeNo + " " + p.time + " " + p.amount + " " +
                                      p.receivedAmount + " " + p.serverTradeNo);
        }
        PrintValue("journal_count", std::to_string(paid.size()));
    }
    return kExitOk;
}

int RunRecover(const std::vector<std::string>& args) {
    const auto options = ParseOptions(args, {}, {"min-age", "unknown-after"});
    RecoveryOptions recovery;
    // The test for options comes first because the two reads dereference it. Each read fills its
    // field of recovery directly.
    if (!options || !ReadSeconds(*options, "min-age", recovery.minAge) ||
        !ReadSeconds(*options, "unknown-after", recovery.unknownAfter)) {
        return UsageError("usage: recover [--min-age SECONDS] [--unknown-after SECONDS]");
    }
    const ServiceConfigLoad services = CurrentServiceConfig();
    if (services.status != "OK") {
        PrintValue("status", services.status);
        return kExitFailure;
    }
    Settings settings;
    if (!LoadSettingsOrReport(settings)) return kExitFailure;
    recovery.netPay = settings.NetPay;
    PayClientSteps steps;
    int settled = 0;
    for (const RecoveryResult& result : RecoverPayments(recovery, steps)) {
        std::string line = Describe(result.payment) + " " + RecoveryOutcomeText(result.outcome);
        // Only a paid result carries amounts, so other lines go straight from the outcome to the
        // detail, if there is one.
        if (result.outcome == RecoveryOutcome::Paid)
            line += " " + result.amount + " " + result.received;
        if (!result.detail.empty()) line += " " + result.detail;
        PrintValue("result", line);
        // Every other outcome counts as settled, whether or not the customer paid.
        const bool left = result.outcome == RecoveryOutcome::Unknown ||
                          result.outcome == RecoveryOutcome::Skipped;
        if (!left) ++settled;
    }
    // What is open now, whoever settled the rest: another recovering process
    // may have settled a payment this one found running.
    const std::size_t open = ListUnsettledPayments().size();
    // The two numbers need not add up to the results listed. With one payment Paid and one
    // Skipped, settled is 1; if another process has settled the skipped one by now, left is 0 and
    // the exit code is kExitOk.
    PrintValue("settled", std::to_string(settled));
    PrintValue("left", std::to_string(open));
    return open == 0 ? kExitOk : kExitUnconfirmed;
}

}  // namespace tillora::cli
