/*
 * Checks the size and color formatting helpers with fixed values, and the file helpers on a small
 * real folder tree. FolderTest builds that tree anew for each test, with files at three depths,
 * and removes it afterwards. The tests change permissions, links and time stamps on it and then
 * look at what the helpers list, delete or compare.
 */
#include "cloud/update_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cloud/update_format.h"

namespace tillora {
namespace {
namespace fs = std::filesystem;

TEST(FormatByteSize, UnitsAndTwoDecimals) {
    // The unit follows from the byte count before rounding: one byte less than 1 MB is 1023.999
    // KB, which prints as 1024.00 KB and not as 1.00 MB.
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {{0, "0Byte(s)"},
                 {1023, "1023Byte(s)"},
                 {1024, "1.00 KB"},
                 {1536, "1.50 KB"},
                 {1024 * 1024 - 1, "1024.00 KB"},
                 {5 * 1024 * 1024 + 512 * 1024, "5.50 MB"},
                 {3LL * 1024 * 1024 * 1024, "3.00 GB"}};
    for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.bytes), c.text) << c.bytes;
}

TEST(LightenBgColor, NineTenthsOfTheWayToWhiteTruncated) {
    EXPECT_EQ(LightenBgColor(0x000000, 10, 9), 0xE5E5E5u);  // 229.5 -> 229
    // Each channel moves by itself: 0xE1 is 225, and 225 + 30 * 9 / 10 = 252 = 0xFC, while the two
    // channels at 255 stay there.
    EXPECT_EQ(LightenBgColor(0xFFFFE1, 10, 9), 0xFFFFFCu);  // tooltip yellow
    EXPECT_EQ(LightenBgColor(0x102030, 10, 0), 0x102030u);
    EXPECT_EQ(LightenBgColor(0x102030, 10, 10), 0xFFFFFFu);
}

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tillora_files_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left the folder behind, as its name is the same every
        // time.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "b" / "c");
        for (const char* f : {"a.txt", "b/x.dll", "b/c/y.exe", "noext"}) {
            // The content is the file's own relative path, so a.txt holds the five bytes "a.txt".
            std::ofstream(dir_ / f) << f;
        }
    }
    void TearDown() override {
        std::error_code ec;
        // Without write permission on b, remove_all could not delete its entries. The error code
        // absorbs the case where the test has already deleted b.
        fs::permissions(dir_ / "b", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(FolderTest, ListFilesPutsAFoldersFilesBeforeItsSubfolders) {
    // Directory iteration has no fixed order, so the result is sorted before comparing.
    auto top = ListFiles("*.*", dir_.string(), false, false);
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"a.txt", "noext"}));

    const auto all = ListFiles("*.*", dir_.string(), true, true);
    // The two top files may come in either order at 0 and 1; only the deeper ones have a fixed
    // place.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2], (dir_ / "b" / "x.dll").string());
    EXPECT_EQ(all[3], (dir_ / "b" / "c" / "y.exe").string());
    EXPECT_EQ(ListFiles("*.exe", dir_.string(), false, true), std::vector<std::string>{"y.exe"});
}

#ifndef _WIN32  // links and /proc (tests/win has the Windows read-only folder)
TEST_F(FolderTest, DeleteFilesEmptiesReadOnlyFoldersAndDoesNotFollowLinks) {
    const fs::path outside = dir_.string() + "_outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "keep";
    fs::create_directory_symlink(outside, dir_ / "b" / "link");
    // Removing an entry needs write permission on its folder, so DeleteFiles has to restore it
    // before it can empty b.
    fs::permissions(dir_ / "b", fs::perms::owner_write, fs::perm_options::remove);

    DeleteFiles(dir_.string(), "*.*", true);
    EXPECT_TRUE(fs::is_empty(dir_));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    fs::remove_all(outside);
}
#endif

TEST_F(FolderTest, SameFileStampComparesSizeAndWholeSeconds) {
    const fs::path a = dir_ / "a.txt";
    const fs::path b = dir_ / "copy.txt";
    std::ofstream(b) << "a.txt";
    // Starting on a whole second makes the limit exact: a gap of 1.9 s still counts as the same
    // stamp, a gap of 2 s does not.
    const auto t = std::chrono::floor<std::chrono::seconds>(fs::last_write_time(a));
    fs::last_write_time(a, t);
    fs::last_write_time(b, t + std::chrono::milliseconds(1900));
    EXPECT_TRUE(SameFileStamp(a.string(), b.string()));
    fs::last_write_time(b, t + std::chrono::seconds(2));
    EXPECT_FALSE(SameFileStamp(a.string(), b.string()));
    EXPECT_FALSE(SameFileStamp(a.string(), (dir_ / "b" / "x.dll").string()));  // size differs
    EXPECT_FALSE(SameFileStamp(a.string(), (dir_ / "missing").string()));
}

#ifndef _WIN32  // tests/win has the running Windows program
TEST_F(FolderTest, FileInUseForARunningProgramButNotAnOrdinaryFile) {
    // The link resolves to the test binary itself, a program that is certainly running.
    EXPECT_TRUE(FileInUse(fs::read_symlink("/proc/self/exe").string()));
    EXPECT_FALSE(FileInUse((dir_ / "a.txt").string()));
    EXPECT_FALSE(FileInUse((dir_ / "missing").string()));
}
#endif

}  // namespace
}  // namespace tillora
