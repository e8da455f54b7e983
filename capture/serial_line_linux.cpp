#include <termios.h>

#include "capture/serial_line.h"

namespace tillora {

bool ApplyDisplayFlowControl(QSerialPort& port) {
    termios line{};
    if (tcgetattr(port.handle(), &line) != 0) return false;
    line.c_iflag |= IXON | IXOFF;
    line.c_iflag &= ~IXANY;
    line.c_cc[VSTART] = 17;  // DC1
    line.c_cc[VSTOP] = 19;   // DC3
    return tcsetattr(port.handle(), TCSANOW, &line) == 0;
}

// The tty layer sizes its own buffers.
bool SizeDriverQueues(QSerialPort&) {
    return true;
}

}  // namespace tillora
