// The settings window's setup checks and what a region capture or a missing
// printer must leave alone, on the offscreen platform.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <cstdlib>
#include <filesystem>

#include "capture/display_parse.h"
#ifndef _WIN32
#include "pty_pair.h"
#endif
#include "settings_ui/settings_controls.h"
#include "settings_window_fixture.h"
#include "util/autostart.h"
#include "widgets/flat_button.h"

namespace tillora {
namespace {

class SettingsWindowChecks : public SettingsWindowFixture {};

// Makes three edits, runs a capture that hides and shows the window, and checks that the edits are
// still there before and after saving.
TEST_F(SettingsWindowChecks, RegionCaptureKeepsThePageAndEveryUnsavedEdit) {
    // The record starts as "N", so the "O" read back at the end can only come from the edit made
    // in the window.
    para_.SpyLdType = "N";
    services_.captureRegion = [](QWidget* window, const QString&) {
        // The capture gets the program's windows out of the way and back.
        window->hide();
        // Showing the window again must not reload the controls from the record: that would bring
        // back "N" and the key timeout of 50.
        window->show();
        RegionCapture capture;
        capture.Picked = true;
        capture.Region = "100,200,60,30";
        capture.Amount = "12.50";
        capture.Status = "OK";
        return capture;
    };
    SettingsWindow& window = Open();
    window.ShowPage(2);
    window.eSpyLdType->SetKey("O");
    window.eKeyTimeOut->SetText("120");
    window.eNetPay->SetKey("S");
    window.BtnCapRegion->click();
    EXPECT_EQ(window.ActivePage(), 2);
    EXPECT_EQ(window.eSpyLdType->Key(), "O");
    EXPECT_EQ(window.eKeyTimeOut->Text(), "120");
    EXPECT_EQ(window.eNetPay->Key(), "S");
    // The picked region goes into the field at once, but it reaches the file only with the click
    // on BtnSet below.
    EXPECT_EQ(window.eOcrRegion->text(), "100,200,60,30");
    window.BtnSet->click();
    EXPECT_EQ(Stored().SpyLdType, "O");
    EXPECT_EQ(Stored().OcrRegion, "100,200,60,30");
    EXPECT_EQ(Stored().KeyTimeOut, 120);
}

// A stored printer name must survive a save in both cases: when the system list holds only
// "Receipt", and when listing the printers fails altogether.
TEST_F(SettingsWindowChecks, StoredPrinterNotInstalledNowStaysListedAndSaved) {
    para_.PrtDrvName = "Kitchen";
    para_.SkAutoPrtBill = "Y";
    // The fixture's working list serves the first pass; the second replaces it with one that
    // throws. Each pass opens a new window, because the callback is in place before the window is
    // built.
    for (const bool listingFails : {false, true}) {
        if (listingFails) {
            services_.listPrinters = []() -> std::vector<std::string> {
                // The window has to catch this itself. An exception that left Open() would end the
                // test as failed before its first check.
                throw std::runtime_error("CUPS is not running");
            };
        }
        SettingsWindow& window = Open();
        EXPECT_EQ(window.ePrtDrvName->Key(), "Kitchen");
        // Only the shown text carries the "not installed" suffix. The key stays the bare name, and
        // the key is what gets saved.
        EXPECT_EQ(window.ePrtDrvName->currentText(), "Kitchen（本机未安装）");
        window.ShowPage(2);
        EXPECT_TRUE(window.eSkAutoPrtBill->isVisible());
        window.BtnSet->click();
        EXPECT_EQ(Stored().PrtDrvName, "Kitchen");
        EXPECT_EQ(Stored().SkAutoPrtBill, "Y");
    }
}

// The stored "Q" checks the warning as the window loads; the two loops check it as the choice
// changes.
TEST_F(SettingsWindowChecks, HotKeyWarningFollowsTheChosenKey) {
    para_.HotKeyMain = "Q";
    SettingsWindow& window = Open();
    window.ShowPage(1);
    EXPECT_TRUE(window.LHotKeyWarning->isVisible());
    // These keys come straight after "Q", so "F2" proves that a visible warning is taken away, and
    // the empty key that having no hot key needs none.
    for (const char* key : {"F2", "A", ""}) {
        window.eHotKeyMain->SetKey(key);
        EXPECT_FALSE(window.LHotKeyWarning->isVisible()) << key;
    }
    // "C" has to bring the warning back after the empty key; the keys after it have to keep it
    // visible.
    for (const char* key : {"C", "V", "X", "Z", "S", "P"}) {
        window.eHotKeyMain->SetKey(key);
        EXPECT_TRUE(window.LHotKeyWarning->isVisible()) << key;
    }
}

// The test print takes its settings from the controls, not from the record, and must leave the
// file as it was.
TEST_F(SettingsWindowChecks, TestPrintUsesTheChosenPrinterAndShowsARefusal) {
    para_.PrtDrvName = "";
    std::vector<std::string> request;
    Settings printedWith;
    // Keeps what the window passes on and answers like a printer that refuses. The checks follow
    // the click directly, so the print has to be done by the time click() returns.
    services_.printReceipt = [&](const std::vector<std::string>& lines, const Settings& settings) {
        request = lines;
        printedWith = settings;
        return std::string("打印失败：打印任务被拒绝（Receipt 已停用）");
    };
    SettingsWindow& window = Open();
    window.ShowPage(2);
    // Without a chosen printer there is nothing to test, so the button appears only once "Receipt"
    // is selected.
    EXPECT_FALSE(window.BtnPrintTest->isVisible());
    window.ePrtDrvName->SetKey("Receipt");
    window.ePrtDrvPaperSize->SetKey("80");
    ASSERT_TRUE(window.BtnPrintTest->isVisible());
    window.BtnPrintTest->click();
    EXPECT_EQ(printedWith.PrtDrvName, "Receipt") << "the unsaved choice";
    EXPECT_EQ(printedWith.PrtDrvPaperSize, "80");
    ASSERT_FALSE(request.empty());
    EXPECT_EQ(request.front(), "SkTypeCn=测试打印");
    // The window puts its own prefix before the service's answer and leaves the answer unchanged,
    // which is why "打印失败" is in the text twice.
    EXPECT_EQ(window.LPrintTest->text(),
              "测试打印失败：打印失败：打印任务被拒绝（Receipt 已停用）");
    EXPECT_EQ(Stored().PrtDrvName, "") << "a test saves nothing";
}

TEST_F(SettingsWindowChecks, SoundTestRunsOffTheUiThreadAndSaysWhatIsWrong) {
    // Written by the thread that plays the sound and read by the test's thread, hence atomic.
    std::atomic<bool> offUiThread{false};
    const std::thread::id uiThread = std::this_thread::get_id();
    services_.playTestSound = [&] {
        offUiThread = std::this_thread::get_id() != uiThread;
        return std::string("缺少语音文件：wxPay.wav");
    };
    SettingsWindow& window = Open();
    window.ShowPage(1);
    window.BtnSoundTest->click();
    // The button is off as soon as the click returns, which keeps a second test from starting
    // while the first one runs.
    EXPECT_FALSE(window.BtnSoundTest->isEnabled());
    // qWaitFor keeps processing events while it polls, so the worker's result can reach the
    // window; it gives up after 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.SoundTestRunning(); }, 5000));
    EXPECT_TRUE(offUiThread);
    EXPECT_TRUE(window.BtnSoundTest->isEnabled());
    EXPECT_EQ(window.LSoundTest->text(), "缺少语音文件：wxPay.wav");
}

TEST_F(SettingsWindowChecks, ScanTestShowsWhatTheScannerTyped) {
    SettingsWindow& window = Open();
    window.ShowPage(1);
    // Keystrokes followed by Return are how a scanner that acts as a keyboard delivers a code.
    // This one starts with 28 and has 18 digits.
    QTest::keyClicks(window.eScanTest, "284567890123456789");
    QTest::keyClick(window.eScanTest, Qt::Key_Return);
    EXPECT_EQ(window.LScanTest->text(), "支付宝付款码（18 位）");
    // Return in a QDialog can press its default button, so the scan field has to keep the key to
    // itself.
    EXPECT_TRUE(window.isVisible()) << "Enter does not close the window";
    // The field is selected: the next scan replaces the last one.
    QTest::keyClicks(window.eScanTest, "1234");
    QTest::keyClick(window.eScanTest, Qt::Key_Return);
    // Had the first code not been selected, the new digits would have been added to it, giving 22
    // characters instead of 4.
    EXPECT_EQ(window.eScanTest->text(), "1234");
    EXPECT_EQ(window.LScanTest->text(), "不是微信或支付宝付款码（4 位）");
}

#ifndef _WIN32  // the desktop entry and socat pty pairs are Linux's
TEST_F(SettingsWindowChecks, AutostartSwitchWritesTheSameEntryAsTheCli) {
    const std::string config = dir_.File("config");
    // Points the autostart folder into the temporary directory, so the test does not touch the
    // entries of the user who runs it.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    services_.autostartOn = AutostartOn;
    // A fixed program path makes the Exec line below predictable.
    services_.setAutostart = [](bool on) {
        return SetAutostart(on, "/opt/tillora/tillora").status;
    };
    const std::string entry = config + "/autostart/tillora.desktop";

    SettingsWindow& window = Open();
    window.ShowPage(1);
    ASSERT_TRUE(window.eAutostart->isVisible());
    EXPECT_FALSE(window.eAutostart->isChecked());
    // The switch acts at once: the entry is there without a click on BtnSet.
    window.eAutostart->click();
    EXPECT_TRUE(std::filesystem::exists(entry));
    EXPECT_NE(ReadTestFile(entry).find("Exec=\"/opt/tillora/tillora\"\n"), std::string::npos);
    // Ends the first window, so `window` must not be used from here on. The next one has to learn
    // the state from the entry on disk.
    window_.reset();
    SettingsWindow& again = Open();
    EXPECT_TRUE(again.eAutostart->isChecked());
    again.eAutostart->click();
    EXPECT_FALSE(std::filesystem::exists(entry));

    // A refusal is said and the switch shows the truth.
    services_.setAutostart = [](bool) { return std::string("autostart: no home folder"); };
    window_.reset();
    SettingsWindow& refused = Open();
    // The entry was removed above, so the switch starts off; the click asks for on, is refused,
    // and the switch must fall back to off.
    refused.eAutostart->click();
    EXPECT_FALSE(refused.eAutostart->isChecked());
    EXPECT_EQ(messages_.back(), "开机自启设置失败：autostart: no home folder");
    unsetenv("XDG_CONFIG_HOME");
}

// The watch must stay off a port the program already reads, count the totals it receives, release
// the port when the source changes, and name a port it can't open.
TEST_F(SettingsWindowChecks, SerialWatchShowsTheTotalsArrivingOnTheChosenPort) {
    const std::string folder = dir_.File("");
    // What is written to the first end arrives at the second; the window listens on the second and
    // the test plays the till on the first.
    test::PtyPair cable(folder + "pos", folder + "receiving");
    ASSERT_EQ(cable.Start(), "");
    para_.SpyLdType = "V";
    para_.RcvComPort = cable.second();
    para_.SendComPort = folder + "no-port";  // listed, never there
    SettingsWindow& capturing = Open();
    capturing.ShowPage(2);
    ASSERT_TRUE(capturing.BtnSerialWatch->isVisible());
    // The running program reads this port already: no second reader.
    capturing.BtnSerialWatch->click();
    EXPECT_FALSE(capturing.SerialWatchRunning());
    EXPECT_EQ(capturing.LSerialWatch->text(), "本程序正在用此串口收款，收到的金额显示在悬浮窗上");

    // With "N" in the record the program itself no longer reads the port, so the unsaved choice of
    // "V" below may start the watch.
    para_.SpyLdType = "N";
    window_.reset();
    SettingsWindow& window = Open();
    window.ShowPage(2);
    window.eSpyLdType->SetKey("V");
    window.eRcvComPort->SetKey(cable.second());
    ASSERT_TRUE(window.BtnSerialWatch->isVisible());
    window.BtnSerialWatch->click();
    ASSERT_TRUE(window.SerialWatchRunning()) << window.LSerialWatch->text().toStdString();

    test::PtyEnd pos(cable.first());
    ASSERT_TRUE(pos.IsOpen());
    // The frame carries 23.45 and is total number 1; the next one must raise the count to 2 within
    // the same watch.
    pos.Write(DisplayTotalFrame("23.45"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.LSerialWatch->text() == "收到金额：23.45（第 1 笔）"; }, 5000))
        << window.LSerialWatch->text().toStdString();
    pos.Write(DisplayTotalFrame("8.00"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.LSerialWatch->text() == "收到金额：8.00（第 2 笔）"; }, 5000));

    // Another source hides the watch and lets the port go.
    window.eSpyLdType->SetKey("N");
    EXPECT_FALSE(window.SerialWatchRunning());
    EXPECT_FALSE(window.BtnSerialWatch->isVisible());

    // A port that is not there says so.
    window.eSpyLdType->SetKey("V");
    // This port can be chosen because the record names it as SendComPort, although no such device
    // exists.
    window.eRcvComPort->SetKey(folder + "no-port");
    window.BtnSerialWatch->click();
    EXPECT_FALSE(window.SerialWatchRunning());
    EXPECT_TRUE(window.LSerialWatch->text().contains("no-port"));
}

#endif

}  // namespace
}  // namespace tillora
