/*
 * Turns byte counts into display text and blends a packed colour towards white.
 */
#include "cloud/update_format.h"

#include <cstdio>

namespace tillora {

std::string FormatByteSize(std::int64_t bytes) {
    constexpr double kKiB = 1024.0;
    constexpr double kMiB = kKiB * 1024;
    constexpr double kGiB = kMiB * 1024;
    // Negative counts also end here and print as whole numbers; from 1024 on the unit changes, so
    // 1536 is divided by kKiB.
    if (bytes < 1024) return std::to_string(bytes) + "Byte(s)";
    char text[64];
    const auto n = static_cast<double>(bytes);
    if (n < kMiB) {
        std::snprintf(text, sizeof text, "%.2f KB", n / kKiB);
    } else if (n < kGiB) {
        std::snprintf(text, sizeof text, "%.2f MB", n / kMiB);
    } else {
        std::snprintf(text, sizeof text, "%.2f GB", n / kGiB);
    }
    return text;
}

std::uint32_t LightenBgColor(std::uint32_t color, int steps, int step) {
    if (steps <= 0) return color;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int c = static_cast<int>((color >> shift) & 0xFF);
        // Multiplying before dividing keeps the fraction: 55 at step 9 of 10 gives 55 + 1800 / 10
        // = 235.
        const int lighter = c + step * (255 - c) / steps;
        out |= static_cast<std::uint32_t>(lighter > 255 ? 255 : lighter) << shift;
    }
    return out;
}

}  // namespace tillora
