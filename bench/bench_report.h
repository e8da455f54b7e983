#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace tillora::bench {

using Steady = std::chrono::steady_clock;

inline double Ms(Steady::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One line: median, 90th percentile and maximum of the measured times.
inline void Report(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[static_cast<size_t>(q * (values.size() - 1))]; };
    std::printf("%-34s median %7.2f ms  p90 %7.2f ms  max %7.2f ms  (n=%zu)\n", what, at(0.5),
                at(0.9), values.back(), values.size());
}

}  // namespace tillora::bench
