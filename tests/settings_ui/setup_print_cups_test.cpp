// The settings window's test slip through the real receipt printing, on a
// private CUPS queue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>

#include "cups_server.h"
#include "settings_ui/settings_controls.h"
#include "settings_ui/settings_window.h"
#include "tests/util/temp_app_dir.h"
#include "widgets/flat_button.h"

namespace tillora {
namespace {

const char kQueue[] = "tillora-receipt";

TEST(SetupPrintCups, TestSlipReachesTheChosenQueueAndAMissingPrinterIsSaid) {
    if (geteuid() != 0) GTEST_SKIP() << "cupsd must run as root to start its backends";
    TempAppDir dir;
    test::CupsServer cups(kQueue);
    // A queue that did not come up ends the test here, before any window exists.
    ASSERT_EQ(cups.Error(), "");
    Settings para;
    para.KeyTimeOut = 50;
    para.SpyLdType = "N";
    para.PrtDrvName = kQueue;
    para.PrtDrvPaperSize = "58";
    para.PrtFooterCnt = "3";
    SettingsWindowServices services = DefaultSettingsWindowServices(para);
    services.settingsFileName = dir.File("tillora.dat");
    SettingsWindow window(services);
    window.show();
    window.ShowPage(2);
    // The click below prints to whatever the page has selected, so the saved queue must already be
    // the chosen key.
    ASSERT_EQ(window.ePrtDrvName->Key(), kQueue);
    window.BtnPrintTest->click();
    EXPECT_EQ(window.LPrintTest->text(), "测试小票已交给打印机，请查看是否打出。");
    // An empty path means no job arrived; the assertion after it keeps pdftotext from running
    // without a file.
    const std::string pdf = cups.WaitForJobFile(20000);
    ASSERT_NE(pdf, "");
    const std::string text = test::CommandOutput("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("TEST-0000"), std::string::npos) << text;

    // A queue that has gone since it was chosen: the printing code's own words.
    cups.ClearJobFiles();
    // services is not rebuilt after this assignment, so the second window sees the new name only
    // if services still reads para itself. The job files are cleared beforehand because the last
    // check would otherwise find the slip printed above.
    para.PrtDrvName = "tillora-gone";
    SettingsWindow gone(services);
    gone.show();
    gone.ShowPage(2);
    gone.BtnPrintTest->click();
    EXPECT_TRUE(gone.LPrintTest->text().startsWith("测试打印失败："))
        << gone.LPrintTest->text().toStdString();
    EXPECT_TRUE(gone.LPrintTest->text().contains("tillora-gone"));
    // Besides the message, nothing may have been printed on the queue that still exists.
    EXPECT_EQ(cups.WaitForJobFile(1000), "");
}

}  // namespace
}  // namespace tillora
