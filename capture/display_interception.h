#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>
#include <string>

#include "capture/serial_link.h"
#include "settings/settings.h"

namespace tillora {

// Where the amount of each received chunk goes: the floating window
// (WM_POPINFO -1), called synchronously on the receiving thread.
struct DisplayAmountOutput {
    std::function<bool()> windowExists;
    // The recognised amount as found, or "0.00" with `recognised` false.
    std::function<void(const std::string& amountText, bool recognised)> popAmount;
};

// Capture mode "V": reads the POS's customer-display stream on the
// receiving port, recognises the totals in it and forwards every byte to
// the real display. The settings are read when the ports are opened.
class DisplayInterception : public QObject {
    Q_OBJECT

public:
    DisplayInterception(Settings& para, DisplayAmountOutput output, QObject* parent = nullptr);

    // The serial half of the start-up's capture: in mode "V" with a
    // receiving port, (re)opens it. "OK" (also when there is nothing to
    // open) or the failure text to show.
    std::string OpenReceivingPort();
    // One received chunk: into DisplayBuf, its amount to the output, and on
    // to the display.
    void spComRcvReceiveData(const QByteArray& chunk);
    // "OK" (also when nothing is forwarded) or why the chunk was not. The
    // display port stays open between chunks; one that has gone is opened
    // again for the next chunk.
    std::string ForwardToDisplay(const QByteArray& chunk);

    SerialLink spComRcv;
    SerialLink spComSend;
    std::string DisplayBuf;

private:
    Settings& para_;
    DisplayAmountOutput output_;
};

// DisComRate as a number; a text that is no whole number becomes "2400" in
// the settings first.
int CorrectDisComRate(Settings& para);

}  // namespace tillora
