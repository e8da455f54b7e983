#include "util/file_write.h"

#include <gtest/gtest.h>

#include <fstream>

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
    EXPECT_EQ(ReadTestFile(path), "old");
}

TEST(WriteFileDurably, OwnerOnlyHoldsOverAnOpenFileAndAStaleTemporaryFile) {
    namespace fs = std::filesystem;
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
            fs::permissions(path, fs::perms::all);
        }
        if (c.staleTemporary) {
            std::ofstream(path + ".tmp") << "stale";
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
    ASSERT_EQ(AppendFileDurably(path, "a\r\n"), "OK");
    ASSERT_EQ(AppendFileDurably(path, "b\r\n"), "OK");
    EXPECT_EQ(ReadTestFile(path), "a\r\nb\r\n");
    const std::string status = AppendFileDurably(dir.File("missing/j.txt"), "x");
    EXPECT_NE(status.find("missing"), std::string::npos) << status;
}

}  // namespace
}  // namespace tillora
