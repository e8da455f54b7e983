/*
 * Checks how port names become Linux device paths: COM numbers start at one and ttyS at zero, so
 * COM3 gives ttyS2, while COM0 is treated as a plain name. Relative paths with slashes give an
 * empty result.
 */
#include <gtest/gtest.h>

#include "capture/serial_device_path.h"

namespace tillora {
namespace {

TEST(SerialDevicePathTest, LinuxNamesOfConfiguredPorts) {
    const std::pair<const char*, const char*> cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM3", "/dev/ttyS2"},
        {"com12", "/dev/ttyS11"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/tmp/pair/pos", "/tmp/pair/pos"},
        {"ttyUSB1", "/dev/ttyUSB1"},
        {"COM0", "/dev/COM0"},
        {"", ""},
        {"../etc/passwd", ""},
        {"COM3/x", ""},
    };
    for (const auto& [name, device] : cases) EXPECT_EQ(SerialDevicePath(name), device) << name;
}

}  // namespace
}  // namespace tillora
