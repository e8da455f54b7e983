/*
 * Sets flow control and queue sizes on an open port through the Win32 comm calls.
 */
#include <windows.h>

#include "capture/serial_line.h"

namespace tillora {

bool ApplyDisplayFlowControl(QSerialPort& port) {
    DCB line{};
    line.DCBlength = sizeof line;
    // Starting from the current state keeps the settings not named below, such as the baud rate.
    if (!GetCommState(port.handle(), &line)) return false;
    line.fOutX = TRUE;
    line.fInX = TRUE;
    line.XonChar = 17;   // DC1
    line.XoffChar = 19;  // DC3
    line.XonLim = 500;
    line.XoffLim = 500;
    line.fTXContinueOnXoff = TRUE;
    line.fErrorChar = FALSE;
    return SetCommState(port.handle(), &line) != FALSE;
}

bool SizeDriverQueues(QSerialPort& port) {
    return SetupComm(port.handle(), 4096, 4096) != FALSE;
}

}  // namespace tillora
