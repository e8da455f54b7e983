#pragma once

#include <cstdint>

#include "util/clock.h"

namespace tillora {

// A clock that moves only when the test says so.
class FakeClock final : public Clock {
public:
    std::chrono::system_clock::time_point Now() const override {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(tickMs));
    }
    std::int64_t TickMs() const override { return tickMs; }

    std::int64_t tickMs = 1'000'000;
};

}  // namespace tillora
