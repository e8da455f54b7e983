#include <gtest/gtest.h>

#include "capture/ocr_image_amount.h"
#include "capture/ocr_tesseract_page.h"
#include "cli_runner.h"
#include "tests/capture/ocr_corpus.h"
#include "tests/capture/ocr_regions.h"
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

// Small bitmap text, which needs the glyph reader and its templates drawn
// from the machine's fonts, reads in tillora-cli as in the program.
TEST(CliOcrTest, ReadsAsTheProgramDoes) {
    TempAppDir dir;
    const std::vector<OcrSample> samples = OcrBitmapCorpus();
    std::vector<std::string> words = {"ocr"};
    std::string expected;
    TesseractPage page;
    for (std::size_t i = 0; i < 12; ++i) {
        const std::string file = dir.File("region" + std::to_string(i) + ".bmp");
        ASSERT_TRUE(samples[i].image.save(QString::fromStdString(file), "BMP"));
        words.push_back(file);
        expected +=
            "file=" + file + " amount=" + OcrImageAmount(file, page).amount + " status=OK\n";
    }
    const CliRun run = RunCli(GetAppPath(), words);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    EXPECT_NE(expected.find(" amount=" + samples[0].expected.toStdString() + " "),
              std::string::npos);
}

}  // namespace
}  // namespace tillora::test
