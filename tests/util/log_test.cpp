/*
 * Checks that a log line lands in the file of its clock's day and that a failed append reaches the
 * caller as an exception. The clock is passed in, so a test moves time by assigning to it.
 * TempAppDir points the application folder at a private one, where the log folder then appears.
 */
#include "util/log.h"

#include <gtest/gtest.h>

#include "local_time_point.h"
#include "temp_app_dir.h"

namespace tillora {
namespace {

// Stands still until a test assigns `now`. The tick count is constant, so it cannot serve code
// that measures elapsed time.
class FixedClock final : public Clock {
public:
    std::chrono::system_clock::time_point now;
    std::chrono::system_clock::time_point Now() const override { return now; }
    std::int64_t TickMs() const override { return 0; }
};

TEST(WriteLog, LinesGoToTheFileOfTheirDayAcrossMidnight) {
    TempAppDir dir;
    FixedClock clock;
    clock.now = LocalTimePoint(2026, 12, 31, 23, 59, 59);
    WriteLog("收款成功 12.50", clock);
    WriteLog("second", clock);
    clock.now = LocalTimePoint(2027, 1, 1, 0, 0, 0);
    WriteLog("new year", clock);

    EXPECT_EQ(ReadTestFile(dir.File("log/20261231.txt")),
              "2026-12-31 23:59:59-收款成功 12.50\r\n2026-12-31 23:59:59-second\r\n");
    EXPECT_EQ(ReadTestFile(dir.File("log/20270101.txt")), "2027-01-01 00:00:00-new year\r\n");
}

TEST(WriteLog, FailureToAppendIsRaised) {
    TempAppDir dir;
    FixedClock clock;
    clock.now = LocalTimePoint(2026, 5, 1, 8, 0, 0);
    // A folder where the day's file should be makes the append fail.
    std::filesystem::create_directories(dir.File("log/20260501.txt"));
    EXPECT_THROW(WriteLog("lost", clock), std::ios_base::failure);
}

}  // namespace
}  // namespace tillora
