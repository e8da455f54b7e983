#include <gtest/gtest.h>

#include "tests/win/win_temp_dir.h"
#include "util/file_write.h"

namespace tillora {
namespace {

// A shop's program folder may have a Chinese name; the path arrives in UTF-8.
TEST(WinFileWrite, ReplacesContentInAChineseFolderAndLeavesNoTemporaryFile) {
    test::WinTempDir dir(L"收银台");
    const std::string path = dir.Utf8(L"tillora.dat");
    ASSERT_EQ(WriteFileDurably(path, "old"), "OK");
    ASSERT_EQ(WriteFileDurably(path, "new content"), "OK");
    EXPECT_EQ(test::ReadWholeFile(dir.Path() / L"tillora.dat"), "new content");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / L"tillora.dat.tmp"));
}

TEST(WinFileWrite, FailureNamesTheFileAndKeepsTheOldContent) {
    test::WinTempDir dir(L"durable");
    const std::string path = dir.Utf8(L"a.dat");
    ASSERT_EQ(WriteFileDurably(path, "old"), "OK");
    std::filesystem::create_directory(dir.Path() / L"a.dat.tmp");  // no temporary file possible
    const std::string status = WriteFileDurably(path, "new");
    EXPECT_NE(status.find("a.dat"), std::string::npos) << status;
    EXPECT_EQ(test::ReadWholeFile(dir.Path() / L"a.dat"), "old");
}

}  // namespace
}  // namespace tillora
