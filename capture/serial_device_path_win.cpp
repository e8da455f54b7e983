/*
 * Puts the Windows device prefix before a port name.
 */
#include "capture/serial_device_path.h"

namespace tillora {

std::string SerialDevicePath(std::string_view portName) {
    constexpr std::string_view kDevicePrefix = "\\\\.\\";
    if (portName.empty()) return {};
    // A name that already carries the prefix must not get it twice.
    if (portName.starts_with(kDevicePrefix)) return std::string(portName);
    return std::string(kDevicePrefix) + std::string(portName);
}

}  // namespace tillora
