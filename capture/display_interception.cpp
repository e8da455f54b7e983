/*
 * Reads the serial stream meant for the customer display, looks for a total in it and passes the
 * bytes on. Each chunk from the receiving port is added to DisplayBuf, parsed if there is a window
 * to show the amount, and then written to the sending port. Both ports are opened at the one rate
 * that CorrectDisComRate takes from the settings. Outside mode "V" neither port is opened and
 * nothing is forwarded.
 */
#include "capture/display_interception.h"

#include <charconv>
#include <exception>

#include "capture/display_parse.h"
#include "util/log.h"
#include "util/number_text.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

const char kDefaultDisComRate[] = "2400";

bool InterceptionOn(const Settings& para) {
    return para.SpyLdType == "V";
}

}  // namespace

int CorrectDisComRate(Settings& para) {
    if (!IsIntStr(para.DisComRate)) para.DisComRate = kDefaultDisComRate;
    // from_chars accepts neither leading blanks nor a plus sign, so both are removed first: "
    // +9600" gives 9600.
    std::string_view text = TrimBlanks(para.DisComRate);
    if (text.starts_with('+')) text.remove_prefix(1);
    int rate = 0;
    std::from_chars(text.data(), text.data() + text.size(), rate);
    return rate;
}

DisplayInterception::DisplayInterception(Settings& para, DisplayAmountOutput output,
                                         QObject* parent)
    : QObject(parent), para_(para), output_(std::move(output)) {
    connect(&spComRcv, &SerialLink::ReceiveData, this, &DisplayInterception::spComRcvReceiveData);
}

std::string DisplayInterception::OpenReceivingPort() {
    if (!InterceptionOn(para_) || para_.RcvComPort.empty()) return "OK";
    // Closed first, so that a repeated call opens the port with the current name and rate.
    spComRcv.Close();
    return spComRcv.Open(para_.RcvComPort, CorrectDisComRate(para_));
}

void DisplayInterception::spComRcvReceiveData(const QByteArray& chunk) {
    try {
        AppendDisplayChunk(DisplayBuf, std::string_view(chunk.constData(), chunk.size()));
        if (output_.windowExists()) {
            std::string amount;
            // A recognised total is removed from DisplayBuf together with all before it, so it is
            // reported once. Otherwise the buffer stays, as later chunks may complete the total.
            const bool recognised = ParseDisplayAmount(DisplayBuf, amount);
            output_.popAmount(recognised ? amount : "0.00", recognised);
        }
    } catch (const std::exception& e) {
        try {
            WriteLog(e.what());
        } catch (const std::exception&) {
            // Nowhere left to report it; the stream goes on.
        }
    }
    // Even after a failure above: the display must not lose the chunk.
    ForwardToDisplay(chunk);
}

std::string DisplayInterception::ForwardToDisplay(const QByteArray& chunk) {
    if (!InterceptionOn(para_) || para_.SendComPort.empty()) return "OK";
    // Opened on the first chunk that needs it. A failed open is tried again with the next chunk,
    // while the current one is not sent.
    if (!spComSend.IsOpen()) {
        const std::string opened = spComSend.Open(para_.SendComPort, CorrectDisComRate(para_));
        if (opened != "OK") return opened;
    }
    spComSend.Write(chunk);
    return "OK";
}

}  // namespace tillora
