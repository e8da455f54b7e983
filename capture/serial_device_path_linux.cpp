/*
 * Turns a configured port name into a Linux device path, trying an absolute path, a COM number and
 * a plain name in that order.
 */
#include <charconv>
#include <optional>

#include "capture/serial_device_path.h"

namespace tillora {
namespace {

// n of "COMn" (letters in any case), n from 1.
std::optional<int> ComPortNumber(std::string_view name) {
    if (name.size() < 4) return std::nullopt;
    for (std::size_t i = 0; i < 3; ++i) {
        // Clearing bit 0x20 makes a lower-case letter upper-case: 'c' (0x63) becomes 'C' (0x43).
        if ((name[i] & ~0x20) != "COM"[i]) return std::nullopt;
    }
    const std::string_view digits = name.substr(3);
    int number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Trailing characters, overflow and numbers below 1 are refused; "COM0" then counts as a plain
    // name and gives "/dev/COM0".
    if (ec != std::errc() || end != digits.data() + digits.size() || number < 1)
        return std::nullopt;
    return number;
}

}  // namespace

std::string SerialDevicePath(std::string_view portName) {
    if (portName.starts_with('/')) return std::string(portName);
    if (const auto number = ComPortNumber(portName))
        return "/dev/ttyS" + std::to_string(*number - 1);
    if (portName.empty() || portName.find('/') != std::string_view::npos) return {};
    return "/dev/" + std::string(portName);
}

}  // namespace tillora
