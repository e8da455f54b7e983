#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

namespace tillora {

// Time source; injected wherever timing matters so tests can move time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point Now() const = 0;
    // Milliseconds from an arbitrary start, never going backwards.
    virtual std::int64_t TickMs() const = 0;
};

const Clock& SystemClock();

// Local calendar time of a time point.
std::tm LocalTime(std::chrono::system_clock::time_point t);

}  // namespace tillora
