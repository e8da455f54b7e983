/*
 * Sends a customer display total to a serial port, or watches a port and prints the totals
 * recognised in its stream. Both commands check their options first, then create a
 * SerialApplication before any port, since the ports rely on Qt's application object. Sending
 * opens, writes and closes in one pass, whereas watching installs callbacks and stays in the event
 * loop until it is told to quit.
 */
#include "cli/commands_display.h"

#include <QCoreApplication>
#include <QTimer>
#include <iostream>
#include <optional>

#include "capture/display_interception.h"
#include "capture/display_parse.h"
#include "capture/serial_link.h"
#include "cli/cli_command.h"
#include "util/number_text.h"

namespace tillora::cli {
namespace {

constexpr const char* kSendUsage = "usage: display-send --port NAME --amount A [--baud 2400]";
constexpr const char* kWatchUsage =
    "usage: display-watch --port NAME [--baud 2400] [--forward NAME] [--seconds N]";

// A whole number above 0 from an option, or its default when absent.
std::optional<int> PositiveOption(const Options& options, const std::string& name, int absent) {
    // Three outcomes stay apart: an option not given yields the default, a number above 0 yields
    // itself, and anything else yields nullopt. "--baud 0" is therefore bad usage, not a request
    // for 2400.
    const auto found = options.find(name);
    if (found == options.end()) return absent;
    if (!IsIntStr(found->second)) return std::nullopt;
    const int value = std::stoi(found->second);
    return value > 0 ? std::optional<int>(value) : std::nullopt;
}

// The event loop the serial ports hand their chunks through.
class SerialApplication {
public:
    SerialApplication() : app_(argc_, argv_) {}
    QCoreApplication& app() { return app_; }

private:
    // QCoreApplication keeps references to argc and argv for its whole life. They are members
    // declared before app_ so that they are built first and destroyed last; moving them below it
    // would break that.
    int argc_ = 1;
    char name_[12] = "tillora-cli";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_;
};

}  // namespace

int RunDisplaySend(const std::vector<std::string>& args) {
    const auto options = ParseOptions(args, {"port", "amount"}, {"baud"});
    if (!options) return UsageError(kSendUsage);
    const std::string& amount = options->at("amount");
    const auto baud = PositiveOption(*options, "baud", 2400);
    // The amount is checked before a port is opened, so malformed text never reaches the display.
    if (!IsDisplayAmountText(amount) || !baud) return UsageError(kSendUsage);

    SerialApplication serial;
    SerialLink port;
    const std::string opened = port.Open(options->at("port"), *baud);
    if (opened != "OK") {
        std::cerr << opened << '\n';
        return kExitFailure;
    }
    const std::string frame = DisplayTotalFrame(amount);
    port.Write(QByteArray(frame.data(), static_cast<qsizetype>(frame.size())));
    // Closing comes before the report. The worker's ClosePort lets written bytes leave the line
    // first, so the short frame is not cut off when the command ends.
    port.Close();
    PrintValue("amount", amount);
    // This is the length of the frame handed over, not a count confirmed by the port.
    PrintValue("bytes", std::to_string(frame.size()));
    return kExitOk;
}

int RunDisplayWatch(const std::vector<std::string>& args) {
    const auto options = ParseOptions(args, {"port"}, {"baud", "forward", "seconds"});
    if (!options) return UsageError(kWatchUsage);
    const auto baud = PositiveOption(*options, "baud", 2400);
    // The default 0 cannot be typed in, since a given value must be above 0, so 0 clearly means
    // "no time limit" further down.
    const auto seconds = PositiveOption(*options, "seconds", 0);
    if (!baud || !seconds) return UsageError(kWatchUsage);

    SerialApplication serial;
    // A fresh record, not the stored settings: the watch depends on the command line alone and
    // leaves the configured ports out of it.
    Settings para;
    para.SpyLdType = "V";
    para.RcvComPort = options->at("port");
    para.SendComPort = options->count("forward") ? options->at("forward") : "";
    para.DisComRate = std::to_string(*baud);
    DisplayAmountOutput output;
    // The console has no target window to look for, so the capture is told that one exists.
    output.windowExists = [] { return true; };
    output.popAmount = [](const std::string& amount, bool recognised) {
        // Text that was not recognised as a total is dropped. std::endl flushes, so a program
        // reading through a pipe gets each amount at once.
        if (recognised) std::cout << "amount=" << amount << std::endl;
    };
    DisplayInterception capture(para, std::move(output));
    const std::string opened = capture.OpenReceivingPort();
    if (opened != "OK") {
        std::cerr << opened << '\n';
        return kExitFailure;
    }
    if (!para.SendComPort.empty()) {
        // Said once here; forwarding keeps trying with every chunk, as Tillora does.
        const std::string forwarding = capture.spComSend.Open(para.SendComPort, *baud);
        // Failing to open the forwarding port is reported but does not end the watch, unlike a
        // failure of the receiving port above.
        if (forwarding != "OK") std::cerr << forwarding << '\n';
    }
    std::cerr << "watching " << para.RcvComPort << '\n';
    // The timer counts in milliseconds, so 30 seconds become 30000. Without --seconds no timer is
    // set and the loop runs until the process is ended.
    if (*seconds > 0) QTimer::singleShot(*seconds * 1000, &serial.app(), &QCoreApplication::quit);
    QCoreApplication::exec();
    return kExitOk;
}

}  // namespace tillora::cli
