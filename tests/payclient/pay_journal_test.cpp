/*
 * Checks the lock that shows a payment as running and the journal that records a settled one. Both
 * start from the marker path, which names the payment: LockPayment holds a lock file for it, and
 * SettlePaidMarker writes the day's journal line before it removes the marker. If that line cannot
 * be written, the marker has to stay.
 */
#include "payclient/pay_journal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "local_time_point.h"
#include "payclient/pay_lock.h"
#include "payclient/pay_marker.h"
#include "temp_app_dir.h"

namespace tillora {
namespace {

// This moment supplies both the journal's file name, Settled_20240305.txt, and the time in the
// line's first field.
class FixedClock final : public Clock {
public:
    std::chrono::system_clock::time_point Now() const override {
        return LocalTimePoint(2024, 3, 5, 9, 8, 7);
    }
    std::int64_t TickMs() const override { return 0; }
};

TEST(PaymentLock, RunningFromLockToRelease) {
    TempAppDir dir;
    const std::string marker = PayMarkerPath("SHOP02", "ReVav-SHOP02-20240305090807", "");
    EXPECT_FALSE(IsPaymentRunning(marker));
    std::string error;
    PaymentLock lock = LockPayment(marker, error);
    ASSERT_TRUE(lock) << error;
    EXPECT_TRUE(IsPaymentRunning(marker));
    // An order number one second later has a marker path, and so a lock, of its own.
    EXPECT_FALSE(IsPaymentRunning(PayMarkerPath("SHOP02", "ReVav-SHOP02-20240305090808", "")));
    std::string busy;
    // The second attempt comes from the same process and still fails; busy then names the lock
    // file.
    EXPECT_FALSE(LockPayment(marker, busy)) << "a running payment is never locked twice";
    EXPECT_NE(busy.find(".lock"), std::string::npos) << busy;
    lock.reset();
    EXPECT_FALSE(IsPaymentRunning(marker));
    EXPECT_FALSE(std::filesystem::exists(PaymentLockPath(marker)));
}

TEST(SettledJournal, LineBeforeTheMarkerGoesAndNoValueCanShiftAField) {
    TempAppDir dir;
    const FixedClock clock;
    const std::string marker = PayMarkerPath("SHOP02", "ReVav-SHOP02-20240305090807", "");
    ASSERT_EQ(WritePayMarker(marker, {"a=1"}), "OK");
    // A tab or line break in the server's number would shift fields or split the line. Each such
    // character becomes one blank, so CR and LF leave two blanks before the 2.
    const SettledPayment paid{"W",           "SHOP02", "ReVav-SHOP02-20240305090807",
                              "SRV\t1\r\n2", "12.50",  "12.00",
                              kSettledPaid,  ""};
    ASSERT_EQ(SettlePaidMarker(marker, paid, clock), "OK");
    EXPECT_FALSE(std::filesystem::exists(marker));
    // Settled again (the desk died before the marker went): no second line.
    ASSERT_EQ(WritePayMarker(marker, {"a=1"}), "OK");
    ASSERT_EQ(SettlePaidMarker(marker, paid, clock), "OK");
    EXPECT_FALSE(std::filesystem::exists(marker));
    // The empty last field of paid adds no trailing tab.
    const std::string line =
        "2024-03-05 09:08:07\tW\tSHOP02\tReVav-SHOP02-20240305090807\tSRV 1  2\t12.50\t12.00"
        "\tpaid\r\n";
    EXPECT_EQ(ReadTestFile(dir.File("OnlinePay/Settled_20240305.txt")), line);
}

TEST(SettledJournal, AJournalThatCannotBeWrittenKeepsTheMarker) {
    TempAppDir dir;
    const FixedClock clock;
    const std::string marker = PayMarkerPath("SHOP02", "ReVav-SHOP02-20240305090807", "");
    ASSERT_EQ(WritePayMarker(marker, {"a=1"}), "OK");
    // A folder in the journal's place makes the write fail even for root, whom permission bits
    // would not stop.
    std::filesystem::create_directory(SettledJournalPath(clock));  // not a file
    const std::string status =
        SettlePaidMarker(marker, {"W", "SHOP02", "o", "s", "1", "1", kSettledPaid, ""}, clock);
    EXPECT_NE(status, "OK");
    EXPECT_NE(status.find("Settled_20240305.txt"), std::string::npos) << status;
    EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace tillora
