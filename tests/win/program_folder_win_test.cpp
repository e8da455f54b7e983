/*
 * Runs order numbers, payment markers, recovery, file copying and logging inside a program folder
 * whose name holds Chinese characters and a space. The fixture points the program path at a fresh
 * temporary folder for each test and puts the former path back afterwards. The tests act through
 * the program's own functions, then mostly look at the resulting files through wide paths, so a
 * wrongly encoded name shows up as a missing file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "payclient/order_number.h"
#include "payclient/pay_journal.h"
#include "payclient/pay_lock.h"
#include "payclient/pay_marker.h"
#include "payment/payment_recovery.h"
#include "tests/win/win_temp_dir.h"
#include "util/app_path.h"
#include "util/file_path.h"
#include "util/file_read.h"
#include "util/file_write.h"
#include "util/log.h"

namespace tillora {
namespace {

// A shop installs into a folder such as "D:\收银 台\Tillora": every file the
// program keeps there must be made, found, locked and removed through the
// wide API, never through the ANSI code page.
class ChineseProgramFolder : public ::testing::Test {
protected:
    // Both members are initialised before this body runs, so before_ holds the former path and
    // dir_ exists by the time the path is switched.
    ChineseProgramFolder() { SetAppPath(dir_.Utf8(L"")); }
    // The body runs before the members are destroyed, so the program path leaves the folder before
    // dir_ removes it.
    ~ChineseProgramFolder() override { SetAppPath(before_); }

    std::filesystem::path PayFolder() const { return dir_.Path() / L"OnlinePay"; }

    const std::string before_ = GetAppPath();
    test::WinTempDir dir_{L"收银 台"};
};

TEST_F(ChineseProgramFolder, OrderNumbersAreMadeAndNeverRepeat) {
    const std::string first = MakeOutTradeNo("10001", SystemClock());
    const std::string second = MakeOutTradeNo("10001", SystemClock());
    EXPECT_NE(first, second);
    // The file keeps only the last 14 characters of the newest number, so it must match the second
    // number and not the first.
    EXPECT_EQ(test::ReadWholeFile(PayFolder() / L"OrderNo.last"),
              second.substr(second.size() - 14));
}

TEST_F(ChineseProgramFolder, PaymentLockMarkerAndJournal) {
    const std::string marker = PayMarkerPath("10001", "ORDER1", "W");
    std::string error;
    {
        // The lock lives as long as this object. The inner block exists to release it before the
        // checks that follow.
        const PaymentLock lock = LockPayment(marker, error);
        ASSERT_TRUE(lock) << error;
        EXPECT_TRUE(IsPaymentRunning(marker));
        std::string again;
        // The second attempt comes from the same process, so the lock must refuse its own process
        // as well as others.
        EXPECT_FALSE(LockPayment(marker, again));  // one run per payment

        ASSERT_EQ(WritePayMarker(marker, {"ActionCmd=BarCode", "total=12.50"}), "OK");
        std::string text;
        ASSERT_TRUE(ReadFileBytes(marker, text, error)) << error;
        // Each line gets a CR LF, the last one included.
        EXPECT_EQ(text, "ActionCmd=BarCode\r\ntotal=12.50\r\n");

        // Settling happens while the lock is still held, and it must remove the marker itself; the
        // lock file goes only when the lock is released.
        const SettledPayment paid{"W", "10001", "ORDER1", "T1", "12.50", "12.50", kSettledPaid, ""};
        ASSERT_EQ(SettlePaidMarker(marker, paid, SystemClock()), "OK");
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Utf8ToWide(marker))));
    }
    EXPECT_FALSE(IsPaymentRunning(marker));
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(Utf8ToWide(PaymentLockPath(marker)))));

    std::string journal;
    ASSERT_TRUE(ReadFileBytes(SettledJournalPath(SystemClock()), journal, error)) << error;
    // The leading tab shows that another field comes before the "W". The empty last member of
    // SettledPayment adds nothing, as the line ends right after "paid".
    EXPECT_NE(journal.find("\tW\t10001\tORDER1\tT1\t12.50\t12.50\tpaid\r\n"), std::string::npos);
}

// Recovery finds an unsettled payment by walking OnlinePay.
TEST_F(ChineseProgramFolder, UnsettledMarkerIsFound) {
    const std::string marker = PayMarkerPath("10001", "ORDER2", "A");
    ASSERT_EQ(WritePayMarker(marker, {"ActionCmd=BarCode", "dogno=10001",
                                      "dynamicId=284567890123452003", "total=3.20"}),
              "OK");
    const std::vector<UnsettledPayment> found = ListUnsettledPayments();
    // Exactly one is expected because WinTempDir empties the folder first, so no marker from
    // another test can be counted.
    ASSERT_EQ(found.size(), 1U);
    // The path found by the walk must be spelled exactly like the one PayMarkerPath builds, since
    // the two are compared as text.
    EXPECT_EQ(found[0].markerPath, marker);
    EXPECT_EQ(found[0].outTradeNo, "ORDER2");
    EXPECT_EQ(found[0].total, "3.20");
}

// An installed program copies the shipped voice files into the user's folder
// on every start, keeping the shop's own recordings.
TEST_F(ChineseProgramFolder, ShippedFilesAreCopiedWithoutReplacingTheShops) {
    const std::filesystem::path shipped = dir_.Path() / L"share" / L"sound";
    const std::filesystem::path own = dir_.Path() / L"sound";
    std::filesystem::create_directories(shipped / L"子目录");
    std::filesystem::create_directories(own);
    ASSERT_EQ(WriteFileDurably(PathText(shipped / L"合计.wav"), "shipped"), "OK");
    ASSERT_EQ(WriteFileDurably(PathText(shipped / L"子目录" / L"找零.wav"), "shipped"), "OK");
    // This name exists on both sides with different content, which tells a kept file from an
    // overwritten one. The file in the subfolder is missing here and has to be copied along with
    // its folder.
    ASSERT_EQ(WriteFileDurably(PathText(own / L"合计.wav"), "the shop's"), "OK");

    CopyMissingFiles(shipped, own);
    CopyMissingFiles(shipped, own);  // again at the next start
    EXPECT_EQ(test::ReadWholeFile(own / L"合计.wav"), "the shop's");
    EXPECT_EQ(test::ReadWholeFile(own / L"子目录" / L"找零.wav"), "shipped");
}

TEST_F(ChineseProgramFolder, LogLinesLandInTheLogFolder) {
    WriteLog("收款成功");
    WriteLog("second");
    std::size_t files = 0;
    // The file name is left open and the files are counted instead: both lines must be in the same
    // single file, each ended by CR LF.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path() / L"log")) {
        ++files;
        const std::string text = test::ReadWholeFile(entry.path());
        EXPECT_NE(text.find("-收款成功\r\n"), std::string::npos);
        EXPECT_NE(text.find("-second\r\n"), std::string::npos);
    }
    EXPECT_EQ(files, 1U);
}

}  // namespace
}  // namespace tillora
