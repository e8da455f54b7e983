#include <gtest/gtest.h>

#include "cli_runner.h"
#include "tests/capture/ocr_corpus.h"
#include "tests/util/temp_app_dir.h"

namespace tillora::test {
namespace {

// One line per image through the timer's recognition; an unreadable image
// is reported on its line and makes the run a failure.
TEST(CliOcrTest, ReadsEachImage) {
    TempAppDir dir;
    const std::string shown = dir.File("shown.bmp");
    ASSERT_TRUE(RenderAmount("36.80", 160, 42).save(QString::fromStdString(shown), "BMP"));
    const std::string missing = dir.File("missing.bmp");

    const CliRun ok = RunCli(GetAppPath(), {"ocr", shown});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(ok.out, "file=" + shown + " amount=36.80 status=OK\n");

    const CliRun failed = RunCli(GetAppPath(), {"ocr", shown, missing});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(
        failed.out.find("file=" + missing + " amount=0.00 status=无法读取图像文件【" + missing),
        failed.out.find('\n') + 1);
    EXPECT_EQ(RunCli(GetAppPath(), {"ocr"}).exitCode, 2);
}

}  // namespace
}  // namespace tillora::test
