#pragma once

#include <cstdint>
#include <string>

namespace tillora {

// "512Byte(s)", "1.50 KB", "3.25 MB", "1.00 GB".
std::string FormatByteSize(std::int64_t bytes);

// Moves each of red, green and blue `step` of `steps` of the way to white
// (truncated). Colours are 0xRRGGBB.
std::uint32_t LightenBgColor(std::uint32_t color, int steps, int step);

}  // namespace tillora
