/*
 * Checks replacing, appending and size-limited reading of files on a real file system, including
 * the cases it refuses. The tests work in a TempAppDir and put obstacles there, such as a
 * directory, a symbolic link or a FIFO where a plain file is expected. Writers report through a
 * status text, "OK" or a message, while ReadSmallFile returns a bool and fills a buffer.
 */
#include "util/file_write.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "util/file_read.h"

#include "temp_app_dir.h"

namespace tillora {
namespace {

TEST(WriteFileDurably, ReplacesContentAndLeavesNoTemporaryFile) {
    TempAppDir dir;
    const std::string path = dir.File("a.dat");
    ASSERT_EQ(WriteFileDurably(path, "old"), "OK");
    ASSERT_EQ(WriteFileDurably(path, "new content"), "OK");
    EXPECT_EQ(ReadTestFile(path), "new content");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(WriteFileDurably, FailureKeepsTheOldContent) {
    TempAppDir dir;
    const std::string path = dir.File("a.dat");
    ASSERT_EQ(WriteFileDurably(path, "old"), "OK");
    std::filesystem::create_directory(path + ".tmp");  // the temporary file cannot be made
    const std::string status = WriteFileDurably(path, "new");
    EXPECT_NE(status, "OK");
    EXPECT_NE(status.find("a.dat"), std::string::npos);
    // The new bytes go to the ".tmp" neighbour first, so a failure there comes before the target
    // is touched.
    EXPECT_EQ(ReadTestFile(path), "old");
}

TEST(WriteFileDurably, OwnerOnlyHoldsOverAnOpenFileAndAStaleTemporaryFile) {
    namespace fs = std::filesystem;
    // The comparison is for equality, so one leftover group, other or execute bit fails the case.
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    const struct {
        bool oldFile;
        bool staleTemporary;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        TempAppDir dir;
        const std::string path = dir.File("secret.dat");
        if (c.oldFile) {
            ASSERT_EQ(WriteFileDurably(path, "old"), "OK");
            // With the old file opened to everyone, a result that merely inherits its mode is
            // noticed.
            fs::permissions(path, fs::perms::all);
        }
        if (c.staleTemporary) {
            std::ofstream(path + ".tmp") << "stale";
            // Opening an existing file for writing keeps its mode, so a leftover that was simply
            // reused would carry these wide permissions to the target.
            fs::permissions(path + ".tmp", fs::perms::all);
        }
        ASSERT_EQ(WriteFileDurably(path, "key", FileAccess::OwnerOnly), "OK");
        EXPECT_EQ(fs::status(path).permissions(), ownerOnly) << c.oldFile << c.staleTemporary;
        EXPECT_EQ(ReadTestFile(path), "key");
    }
}

TEST(AppendFileDurably, AppendsAndReportsAFolderItCannotWriteTo) {
    TempAppDir dir;
    const std::string path = dir.File("j.txt");
    // The first append creates the file and the second adds to it. Callers supply the line ending
    // themselves.
    ASSERT_EQ(AppendFileDurably(path, "a\r\n"), "OK");
    ASSERT_EQ(AppendFileDurably(path, "b\r\n"), "OK");
    EXPECT_EQ(ReadTestFile(path), "a\r\nb\r\n");
    const std::string status = AppendFileDurably(dir.File("missing/j.txt"), "x");
    EXPECT_NE(status.find("missing"), std::string::npos) << status;
}

// A line left half-written (a crash, a full disk) never glues onto the next;
// only a regular file is appended to, never a link's target or a FIFO.
TEST(AppendFileDurably, NewLineAfterAHalfLineAndOnlyIntoRegularFiles) {
    TempAppDir dir;
    const std::string path = dir.File("j.txt");
    // Binary mode writes the bytes as given. The text ends without a line break, so the append has
    // to put "\r\n" before its own line.
    std::ofstream(path, std::ios::binary) << "a\r\nhalf a li";
    ASSERT_EQ(AppendFileDurably(path, "b\r\n"), "OK");
    EXPECT_EQ(ReadTestFile(path), "a\r\nhalf a li\r\nb\r\n");

    const std::string target = dir.File("elsewhere.txt");
    std::ofstream(target) << "kept\n";
    std::filesystem::create_symlink(target, dir.File("link.txt"));
    EXPECT_NE(AppendFileDurably(dir.File("link.txt"), "x\r\n"), "OK");
    EXPECT_EQ(ReadTestFile(target), "kept\n");
    // A plain open of a FIFO for writing waits for a reader, so an append that tried it would hang
    // here instead of returning a failure.
    ASSERT_EQ(::mkfifo(dir.File("fifo.txt").c_str(), 0600), 0);
    EXPECT_NE(AppendFileDurably(dir.File("fifo.txt"), "x\r\n"), "OK");
}

TEST(ReadSmallFile, OnlyRegularFilesWithinTheLimit) {
    TempAppDir dir;
    std::ofstream(dir.File("small.txt")) << "12345";
    std::string bytes;
    std::string error;
    EXPECT_TRUE(ReadSmallFile(dir.File("small.txt"), 5, bytes, error)) << error;
    EXPECT_EQ(bytes, "12345");
    // The limit is inclusive: five bytes pass with 5 and fail with 4. The failure also empties the
    // buffer, which still held the bytes of the call before.
    EXPECT_FALSE(ReadSmallFile(dir.File("small.txt"), 4, bytes, error));
    EXPECT_TRUE(bytes.empty());
    std::filesystem::create_symlink(dir.File("small.txt"), dir.File("link.txt"));
    EXPECT_FALSE(ReadSmallFile(dir.File("link.txt"), 100, bytes, error));
    ASSERT_EQ(::mkfifo(dir.File("fifo.txt").c_str(), 0600), 0);
    EXPECT_FALSE(ReadSmallFile(dir.File("fifo.txt"), 100, bytes, error));  // returns at once
    EXPECT_FALSE(ReadSmallFile(dir.File("missing.txt"), 100, bytes, error));
}

}  // namespace
}  // namespace tillora
