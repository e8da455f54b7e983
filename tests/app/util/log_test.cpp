/*
 * Checks that WriteLog appends each message, stamped with local time and ended by CRLF, to a file
 * named after the clock's day, and that a failed append throws.
 */
#include "app/util/log.h"

#include <gtest/gtest.h>

#include "temp_app_dir.h"

namespace tillora {
namespace {

// Time stands still until a test assigns `now`, so stamps and file names can be compared exactly.
class FixedClock final : public Clock {
public:
    std::chrono::system_clock::time_point now;
    std::chrono::system_clock::time_point Now() const override { return now; }
    std::int64_t TickMs() const override { return 0; }
};

std::chrono::system_clock::time_point LocalAt(int year, int month, int day, int h, int m, int s) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    // A negative value lets mktime work out whether daylight saving applies, so the hour given is
    // the local hour expected in the log.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

TEST(WriteLog, LinesGoToTheFileOfTheirDayAcrossMidnight) {
    TempAppDir dir;
    FixedClock clock;
    clock.now = LocalAt(2026, 12, 31, 23, 59, 59);
    WriteLog("收款成功 12.50", clock);
    WriteLog("second", clock);
    // One second later by the clock, yet this line belongs in another file.
    clock.now = LocalAt(2027, 1, 1, 0, 0, 0);
    WriteLog("new year", clock);

    EXPECT_EQ(ReadTestFile(dir.File("log/20261231.txt")),
              "2026-12-31 23:59:59-收款成功 12.50\r\n2026-12-31 23:59:59-second\r\n");
    EXPECT_EQ(ReadTestFile(dir.File("log/20270101.txt")), "2027-01-01 00:00:00-new year\r\n");
}

TEST(WriteLog, FailureToAppendIsRaised) {
    TempAppDir dir;
    FixedClock clock;
    clock.now = LocalAt(2026, 5, 1, 8, 0, 0);
    // A folder where the day's file should be makes the append fail.
    std::filesystem::create_directories(dir.File("log/20260501.txt"));
    EXPECT_THROW(WriteLog("lost", clock), std::ios_base::failure);
}

}  // namespace
}  // namespace tillora
