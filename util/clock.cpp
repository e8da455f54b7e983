/*
 * Supplies wall-clock time and a steady millisecond tick behind the Clock interface, plus
 * conversion to local calendar time.
 */
#include "util/clock.h"

#include <mutex>

namespace tillora {
namespace {

class RealClock final : public Clock {
public:
    std::chrono::system_clock::time_point Now() const override {
        return std::chrono::system_clock::now();
    }
    // Counts from an arbitrary start, so only differences between two ticks mean anything.
    std::int64_t TickMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace

const Clock& SystemClock() {
    static const RealClock clock;
    return clock;
}

std::tm LocalTime(std::chrono::system_clock::time_point t) {
    // localtime() shares one buffer; the lock keeps callers on other threads apart.
    static std::mutex mutex;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::lock_guard lock(mutex);
    // The copy is made before the lock is released.
    return *std::localtime(&seconds);
}

}  // namespace tillora
