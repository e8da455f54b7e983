/*
 * Finds the subcommand named on the command line in a table and runs it with the remaining
 * arguments. main sets up the console and program folder first, answers help, then requires a
 * working service configuration before it looks up any command. The handler's return value becomes
 * the exit code of the process.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/commands_autostart.h"
#include "cli/commands_basic.h"
#include "cli/commands_bills.h"
#include "cli/commands_cloud.h"
#include "cli/commands_display.h"
#include "cli/commands_ocr.h"
#include "cli/commands_pay.h"
#include "cli/commands_payment.h"
#include "cli/commands_receipt_voice.h"
#include "cli/commands_recovery.h"
#include "cli/commands_window.h"
#include "config/service_config.h"
#include "util/app_path.h"
#include "util/program_args.h"

using namespace tillora::cli;

namespace {

// Every subcommand, in the order --help lists them.
const CliCommand kCommands[] = {
    {"autostart", "autostart on|off", RunAutostart},
    {"barcode", "barcode --code C --amount A [--order O] [--pay-type T]", RunBarcode},
    {"bills",
     "bills --begin \"YYYY-MM-DD HH:MM:SS\" --end \"...\" [--page N | --all [--csv FILE]] | "
     "bills --day YYYY-MM-DD --slip",
     RunBills},
    {"cancel", "cancel --order O --trade-no T --pay-type T", RunCancel},
    {"check", "check --order TRADE_NO --amount A [--kind W|A]", RunCheck},
    {"display-send", "display-send --port NAME --amount A [--baud 2400]", RunDisplaySend},
    {"display-watch", "display-watch --port NAME [--baud 2400] [--forward NAME] [--seconds N]",
     RunDisplayWatch},
    {"login", "login [--user U --password P --shop S]", RunLogin},
    {"money-cn", "money-cn AMOUNT", RunMoneyCn},
    {"ocr", "ocr IMAGE...", RunOcr},
    {"pay", "pay --amount A --code C [--cancel-unconfirmed]", RunPay},
    {"query", "query --order O --trade-no T [--pay-type T]", RunQuery},
    {"receipt", "receipt --type T --amount A --flow F --date D [--print]", RunReceipt},
    {"recover", "recover [--min-age SECONDS] [--unknown-after SECONDS]", RunRecover},
    {"refund",
     "refund --order TRADE_NO --amount A --kind W|A | refund --order O --trade-no T --amount A "
     "--pay-type T",
     RunCollectRefund},
    {"settings", "settings show | settings set Name=Value ...", RunSettings},
    {"unsettled", "unsettled", RunUnsettled},
    {"update-check", "update-check [--user-id N]", RunUpdateCheck},
    {"version", "version", RunVersion},
    {"voice", "voice --amount A --key K [--dry-run]", RunVoice},
    {"window", "window Fm_restore|Fm_minsize", RunWindow},
};

// The caller picks the stream: help that was asked for goes to stdout, while help after a mistake
// goes to stderr and leaves stdout free for key=value lines.
void PrintHelp(std::ostream& out) {
    out << "usage: tillora-cli [--app-dir DIR] COMMAND [ARGS]\n\n"
           "Output: key=value lines on stdout, messages on stderr.\n"
           "Exit codes: 0 success, 1 failure, 2 bad usage, 3 payment unconfirmed.\n\n"
           "Commands:\n";
    for (const CliCommand& c : kCommands) out << "  " << c.usage << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before any output, since status texts and usage lines contain Chinese characters.
    tillora::UseUtf8Console();
    std::vector<std::string> args = tillora::ProgramArguments(argc, argv);
    // Recognised only in front of the command. The folder must be set before CurrentServiceConfig
    // runs, because the configuration is read from there. With "--app-dir D pay --amount 1", the
    // erase leaves "pay" as args[0], which the code below relies on.
    if (args.size() >= 2 && args[0] == "--app-dir") {
        tillora::SetAppPath(args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    // Handled before the configuration is loaded, so help works in a folder without a usable one.
    // An empty command line gets the same text but counts as bad usage.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        PrintHelp(args.empty() ? std::cerr : std::cout);
        return args.empty() ? kExitUsage : kExitOk;
    }
    // Applies to every subcommand, even those that contact no server, and an unknown command is
    // also noticed only after this has passed.
    const auto config = tillora::CurrentServiceConfig();
    if (config.status != "OK") {
        std::cerr << config.status << '\n';
        return kExitFailure;
    }
    for (const CliCommand& c : kCommands) {
        // Names must match exactly, including case. The handler gets the arguments after its own
        // name.
        if (args[0] == c.name) {
            // An exception from a handler ends as a message and kExitFailure instead of
            // terminating the process, so scripts still see one of the listed exit codes.
            try {
                return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
            } catch (const std::exception& e) {
                std::cerr << e.what() << '\n';
                return kExitFailure;
            }
        }
    }
    std::cerr << "unknown command: " << args[0] << "\n\n";
    PrintHelp(std::cerr);
    return kExitUsage;
}
