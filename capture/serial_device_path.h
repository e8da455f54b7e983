#pragma once

#include <string>
#include <string_view>

namespace tillora {

// The device that a configured port name opens. Windows: "\\.\" and the name
// ("COM3" opens \\.\COM3). Linux: "COMn" is /dev/ttyS(n-1), a name that
// starts with "/" is the device path as it stands (USB adapters, pty pairs),
// another plain name is looked up in /dev. Empty when the name names no
// device.
std::string SerialDevicePath(std::string_view portName);

}  // namespace tillora
