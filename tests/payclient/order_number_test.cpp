/*
 * Exercises MakeOutTradeNo, which joins a prefix, the user and a 14-digit local time stamp, under
 * clocks set by the tests. The last stamp persists between calls, so the calls within a test build
 * on each other and their order matters; each test begins with its own TempAppDir. Open payment
 * markers and today's settled journal can push the stamp on as well. The last test forks processes
 * that share one folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "local_time_point.h"
#include "payclient/order_number.h"
#include "payclient/pay_journal.h"
#include "payclient/pay_marker.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "temp_app_dir.h"

namespace tillora {
namespace {

// Time stands still here, so a second call falls into the same second and has to step on.
class FixedClock final : public Clock {
public:
    explicit FixedClock(std::chrono::system_clock::time_point now) : now_(now) {}
    std::chrono::system_clock::time_point Now() const override { return now_; }
    std::int64_t TickMs() const override { return 0; }

private:
    std::chrono::system_clock::time_point now_;
};

TEST(OrderNumber, PrefixUserAndLocalTime) {
    TempAppDir dir;
    const FixedClock clock(LocalTimePoint(2024, 2, 29, 7, 5, 9));
    const std::string number = MakeOutTradeNo("10086", clock);
    EXPECT_EQ(number, "ReVav-10086-20240229070509");
    EXPECT_TRUE(IsOwnOrderNo(number));
    // The prefix must stand at the very start and match in case.
    EXPECT_FALSE(IsOwnOrderNo("revav-10086-20240229070509"));
    EXPECT_FALSE(IsOwnOrderNo("X-ReVav-1"));
}

TEST(OrderNumber, ASecondUseOfASecondStepsPastTheLastNumber) {
    TempAppDir dir;
    const FixedClock lateNight(LocalTimePoint(2024, 2, 29, 23, 59, 59));
    EXPECT_EQ(MakeOutTradeNo("7", lateNight), "ReVav-7-20240229235959");
    // The step is one second of calendar time, not 235959 + 1: past midnight on 29 February comes
    // 1 March.
    EXPECT_EQ(MakeOutTradeNo("7", lateNight), "ReVav-7-20240301000000");
    // User 8 has no earlier number, yet gets the next stamp: the sequence is shared by the users.
    EXPECT_EQ(MakeOutTradeNo("8", lateNight), "ReVav-8-20240301000001");
    // The clock turned back: an open payment still holds a later stamp.
    ASSERT_EQ(WritePayMarker(PayMarkerPath("8", "ReVav-8-20240301000001", ""), {"total=1.00"}),
              "OK");
    const FixedClock earlier(LocalTimePoint(2024, 2, 29, 7, 0, 0));
    // The clock is 17 hours behind, but user 8's marker holds 20240301000001, so user 7 gets the
    // second after it.
    EXPECT_EQ(MakeOutTradeNo("7", earlier), "ReVav-7-20240301000002");
    const FixedClock later(LocalTimePoint(2024, 3, 1, 8, 0, 0));
    EXPECT_EQ(MakeOutTradeNo("7", later), "ReVav-7-20240301080000");
}

// A saved stamp far ahead of the clock (the clock or time zone stepped back)
// holds the numbers only while a payment of today holds it; a stamp a year
// ahead is refused.
TEST(OrderNumber, NumbersComeBackToTheClockOnceNothingHoldsALaterStamp) {
    TempAppDir dir;
    const FixedClock summer(LocalTimePoint(2024, 7, 1, 12, 0, 0));
    EXPECT_EQ(MakeOutTradeNo("7", summer), "ReVav-7-20240701120000");
    const FixedClock hourBack(LocalTimePoint(2024, 7, 1, 11, 0, 0));
    // No marker or journal entry holds 12:00:00, and an hour ahead is no burst, so the clock's
    // time is used again.
    EXPECT_EQ(MakeOutTradeNo("7", hourBack), "ReVav-7-20240701110000");
    // Today's journal holds a later stamp: past it, not back to the clock.
    ASSERT_EQ(AppendSettledPayment(
                  {"W", "7", "ReVav-7-20240701113000", "TS1", "1.00", "1.00", kSettledPaid, ""},
                  hourBack),
              "OK");
    EXPECT_EQ(MakeOutTradeNo("7", hourBack), "ReVav-7-20240701113001");
    // A burst within the minute steps on as before.
    const FixedClock burst(LocalTimePoint(2024, 7, 1, 11, 30, 1));
    EXPECT_EQ(MakeOutTradeNo("7", burst), "ReVav-7-20240701113002");

    // Stepping past this marker would give a number in 2099, so the call throws instead.
    ASSERT_EQ(WritePayMarker(PayMarkerPath("7", "ReVav-7-20990101000000", ""), {"total=1.00"}),
              "OK");
    try {
        MakeOutTradeNo("7", burst);
        ADD_FAILURE() << "a stamp years ahead was made";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("超前于系统时间一年以上"), std::string::npos)
            << e.what();
    }
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("log"))) {
        log += ReadTestFile(entry.path().string());
    }
    // The line stems from the second call of this test, where the saved 12:00 stamp gave way to
    // the 11:00 clock.
    EXPECT_NE(log.find("订单号时间 20240701120000 超前于系统时间 20240701110000"),
              std::string::npos)
        << log;
}

TEST(OrderNumber, ProcessesSharingAProgramFolderNeverShareANumber) {
    TempAppDir dir;
    const FixedClock clock(LocalTimePoint(2024, 2, 29, 7, 5, 9));
    constexpr int kProcesses = 4;
    constexpr int kEach = 5;
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    for (int p = 0; p < kProcesses; ++p) {
        if (fork() == 0) {
            for (int i = 0; i < kEach; ++i) {
                // Each line goes out in one write of 27 bytes; pipe writes this small are atomic,
                // so lines of different processes do not mix.
                const std::string line = MakeOutTradeNo("10086", clock) + "\n";
                (void)!write(out[1], line.data(), line.size());
            }
            // Leaves the child without running dir's destructor or the rest of the test program.
            _exit(0);
        }
    }
    // read reports the end only once no write end is open, so the parent must close its own copy.
    close(out[1]);
    // Waiting before reading relies on the pipe holding all output: 20 lines of 27 bytes, 540 in
    // total. Far more output could block the children and hang the test.
    for (int p = 0; p < kProcesses; ++p) wait(nullptr);
    std::string all;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) all.append(buffer, n);
    close(out[0]);
    std::set<std::string> numbers;
    for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) {
        numbers.insert(all.substr(at, end - at));
    }
    // A number given twice would collapse in the set and leave fewer than 4 * 5 = 20.
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kProcesses * kEach)) << all;
}

}  // namespace
}  // namespace tillora
