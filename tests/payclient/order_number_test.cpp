#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "local_time_point.h"
#include "payclient/order_number.h"

namespace tillora {
namespace {

class FixedClock final : public Clock {
public:
    explicit FixedClock(std::chrono::system_clock::time_point now) : now_(now) {}
    std::chrono::system_clock::time_point Now() const override { return now_; }
    std::int64_t TickMs() const override { return 0; }

private:
    std::chrono::system_clock::time_point now_;
};

TEST(OrderNumber, PrefixUserAndLocalTime) {
    const FixedClock clock(LocalTimePoint(2024, 2, 29, 7, 5, 9));
    const std::string number = MakeOutTradeNo("10086", clock);
    EXPECT_EQ(number, "ReVav-10086-20240229070509");
    EXPECT_TRUE(IsOwnOrderNo(number));
    EXPECT_FALSE(IsOwnOrderNo("revav-10086-20240229070509"));
    EXPECT_FALSE(IsOwnOrderNo("X-ReVav-1"));
}

}  // namespace
}  // namespace tillora
