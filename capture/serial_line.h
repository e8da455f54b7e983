#pragma once

#include <QSerialPort>

namespace tillora {

// What Qt Serial Port leaves to the system, set on an open port:
// XON/XOFF in both directions with DC1/DC3, output resumed only by XON,
// XON and XOFF limits of 500 where the driver has them. False on failure.
bool ApplyDisplayFlowControl(QSerialPort& port);

// Driver queues of 4096 bytes each way where the driver lets them be sized.
bool SizeDriverQueues(QSerialPort& port);

}  // namespace tillora
