#include "util/file_write.h"

#include <gtest/gtest.h>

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
