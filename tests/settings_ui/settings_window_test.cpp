// The settings window on the offscreen platform with fake services.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <atomic>
#include <thread>

#include "settings_ui/bill_rules.h"
#include "settings_ui/settings_controls.h"
#include "settings_window_fixture.h"
#include "widgets/flat_button.h"
#include "widgets/framed_window.h"

namespace tillora {
namespace {

class SettingsWindowPages : public SettingsWindowFixture {};

// Each row opens a new window, fills in three fields and clicks BtnSet. A refusal must give
// exactly one message, keep the window open and leave the file's bytes alone.
TEST_F(SettingsWindowPages, InputCheckRefusesWithItsMessageAndSavesNothing) {
    struct Case {
        const char* source;
        const char* amount;
        const char* keyTimeOut;
        const char* message;  // "" = saved and closed with OK
    };
    // The timeout rows sit on both sides of each limit: 19 and 201 are refused, 20 and 200 are
    // accepted. The source rows use a valid 50, so only the port or the amount can be at fault.
    const Case cases[] = {
        {"V", "", "50", "请选择接收串口！"},
        {"G", "0", "50", "固定收款金额必须大于零！"},
        {"G", "ab", "50", "固定收款金额不合法！"},
        {"N", "", "19", "键盘超时 20-200之间的数字！"},
        {"N", "", "20", ""},
        {"N", "", "200", ""},
        {"N", "", "201", "键盘超时 20-200之间的数字！"},
    };
    for (const Case& c : cases) {
        messages_.clear();
        // An accepted row changes para_, and Open() writes that to the file: the row with 200
        // starts from 20, the row with 201 from 200.
        SettingsWindow& window = Open();
        // Read after Open(), which rewrites the file itself; read earlier, it would not show what
        // the click did.
        const std::string before = FileBytes();
        window.eSpyLdType->SetKey(c.source);
        window.eSpSkAmt->setText(c.amount);
        window.eKeyTimeOut->SetText(c.keyTimeOut);
        window.BtnSet->click();
        if (*c.message) {
            EXPECT_EQ(messages_, std::vector<std::string>{c.message}) << c.keyTimeOut;
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(FileBytes(), before);
        } else {
            EXPECT_TRUE(messages_.empty());
            EXPECT_EQ(window.result(), QDialog::Accepted);
            EXPECT_EQ(para_.KeyTimeOut, std::stoi(c.keyTimeOut));
            // Holds because each accepted row differs from the value it starts with: 50 becomes
            // 20, then 20 becomes 200.
            EXPECT_NE(FileBytes(), before);
        }
    }
}

// The print counts are checked only when a printer is chosen. Without one, even a text that is no
// number is saved as typed, so hidden fields can't block a save.
TEST_F(SettingsWindowPages, WithoutPrinterCountsAreNeitherCheckedNorShownButSaved) {
    para_.PrtPageCnt = "x";
    para_.PrtFooterCnt = "";
    SettingsWindow& window = Open();
    window.ShowPage(2);
    EXPECT_FALSE(window.ePrtPageCnt->isVisible());
    EXPECT_FALSE(window.LPrtFooterCnt->isVisible());
    window.ePrtPageCnt->SetText("7x");
    const std::string before = FileBytes();
    window.BtnSet->click();
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(para_.PrtPageCnt, "7x");
    EXPECT_NE(FileBytes(), before);

    window_.reset();
    // para_ still holds the "7x" saved by the first window. With a printer chosen, the same value
    // is now shown and refused.
    para_.PrtDrvName = "Receipt";
    SettingsWindow& printing = Open();
    printing.ShowPage(2);
    EXPECT_TRUE(printing.ePrtPageCnt->isVisible());
    printing.BtnSet->click();
    EXPECT_EQ(messages_, std::vector<std::string>{"打印页数不是一个合法的数字格式！"});
}

TEST_F(SettingsWindowPages, SourceAndPrinterShowTheirControls) {
    SettingsWindow& window = Open();
    // A widget counts as visible only if its parents are visible too, so the page has to be opened
    // before any of these checks.
    window.ShowPage(2);
    // Collects the visibility of several controls in the order given, so that one comparison
    // covers the whole pattern and a failure prints it.
    const auto shown = [](std::initializer_list<QWidget*> controls) {
        std::vector<bool> visible;
        for (QWidget* control : controls) visible.push_back(control->isVisible());
        return visible;
    };
    EXPECT_EQ(shown({window.eRcvComPort, window.BtnCapRegion, window.eSpSkAmt}),
              (std::vector<bool>{false, false, false}));
    // "V" brings the serial port controls, "O" the region capture and its picture, "G" the fixed
    // amount. Each step also checks that the controls of the other sources are hidden.
    window.eSpyLdType->SetKey("V");
    EXPECT_EQ(shown({window.eRcvComPort, window.EDisComRate, window.BtnCapRegion, window.eSpSkAmt}),
              (std::vector<bool>{true, true, false, false}));
    window.eSpyLdType->SetKey("O");
    EXPECT_EQ(shown({window.eRcvComPort, window.ImOcr, window.BtnCapRegion, window.eSpSkAmt}),
              (std::vector<bool>{false, true, true, false}));
    window.eSpyLdType->SetKey("G");
    EXPECT_EQ(shown({window.eRcvComPort, window.BtnCapRegion, window.LSpSkAmt}),
              (std::vector<bool>{false, false, true}));
    window.ePrtDrvName->SetKey("Receipt");
    EXPECT_TRUE(window.eSkAutoPrtBill->isVisible());
    EXPECT_FALSE(window.eStoreName->isReadOnly());
}

// A stored port that the system does not report must still be offered, selected and saved, or
// opening and saving the window would lose it.
TEST_F(SettingsWindowPages, ListsKeepStoredNamesAndOfferTheHotKeys) {
    para_.HotKeyMain = "F5";
    para_.RcvComPort = "/dev/pts/9";
    SettingsWindow& window = Open();
    EXPECT_EQ(window.eHotKeyMain->count(), 39);
    EXPECT_EQ(window.eHotKeyMain->currentText(), "F5");
    EXPECT_EQ(window.eHotKeyMain->itemText(1), "Ctrl + A");
    // The fake service reports only /dev/ttyUSB0, so this entry can only come from the record.
    EXPECT_EQ(window.eRcvComPort->Key(), "/dev/pts/9");
    // The description in brackets belongs to the shown text; the port check below shows that
    // saving writes the plain path.
    EXPECT_EQ(window.eRcvComPort->itemText(1), "/dev/ttyUSB0（USB-Serial Controller）");
    EXPECT_EQ(window.ePrtDrvName->itemText(0), "未配置");
    EXPECT_EQ(window.ePrtDrvName->itemText(1), "Receipt");
    window.BtnSet->click();
    EXPECT_EQ(Stored().RcvComPort, "/dev/pts/9");
    EXPECT_EQ(Stored().HotKeyMain, "F5");
}

// A record with user and password opens with the account fields locked and logging off offered;
// without the password it opens as logged out.
TEST_F(SettingsWindowPages, AccountFieldsBoundOrFreeAndTypeAlwaysStandAlone) {
    para_.UserId = "10001";
    para_.UserPass = "demo1234";
    para_.StoreName = "一号店";
    para_.UserType = "S";
    SettingsWindow& bound = Open();
    EXPECT_EQ(bound.eUserId->text(), "10001");
    EXPECT_FALSE(bound.eUserId->isEnabled());
    EXPECT_FALSE(bound.eUserPass->isEnabled());
    EXPECT_FALSE(bound.eUserType->isEnabled());
    // The stored "S" is shown as the stand-alone type, and saving writes "V" in its place.
    EXPECT_EQ(bound.eUserType->currentText(), "独立账号");
    EXPECT_FALSE(bound.BtnLogIn->isVisible());
    EXPECT_TRUE(bound.BtnLogOff->isVisible());
    bound.BtnSet->click();
    EXPECT_EQ(Stored().UserType, "V");
    EXPECT_EQ(Stored().StoreName, "一号店");

    window_.reset();
    // Only the password is cleared. The record still holds user 10001, yet the field must come up
    // empty and open for input.
    para_.UserPass = "";
    SettingsWindow& free = Open();
    EXPECT_EQ(free.eUserId->text(), "");
    EXPECT_TRUE(free.eUserId->isEnabled());
    EXPECT_TRUE(free.BtnLogIn->isVisible());
}

// Logging off changes only the window's controls until they are saved. Closing by the title bar
// drops it, so both the file and the record keep the account.
TEST_F(SettingsWindowPages, LogOffThenTitleBarCloseLeavesTheFileAlone) {
    para_.UserId = "10001";
    para_.UserPass = "demo1234";
    para_.StoreName = "一号店";
    para_.LoginUserId = "10001";
    SettingsWindow& window = Open();
    const std::string before = FileBytes();
    // The first click is answered with no and must leave the fields as they are; the second is
    // answered with yes and clears them.
    confirmAnswer_ = false;
    window.BtnLogOff->click();
    EXPECT_EQ(window.eUserId->text(), "10001");
    confirmAnswer_ = true;
    window.BtnLogOff->click();
    EXPECT_EQ(messages_.back(), "confirm: 确定要注销当前登录信息吗？");
    EXPECT_EQ(window.eUserId->text(), "");
    EXPECT_TRUE(window.eUserId->isEnabled());
    EXPECT_TRUE(window.BtnLogIn->isVisible());
    window.Frame->CloseButton()->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(para_.UserId, "10001");
    EXPECT_EQ(para_.LoginUserId, "10001");
}

// The login waits on a flag, which lets the test look at the window in the middle of a request
// before letting it finish.
TEST_F(SettingsWindowPages, LoginRunsOffTheUiThreadOnceAndSavesWhenTheCheckPasses) {
    // Both variables are shared with the thread that runs the login, hence atomic.
    std::atomic<bool> release{false};
    std::atomic<int> logins{0};
    services_.accountLogin = [&](const std::string& user, const std::string& password,
                                 const std::string& shop) {
        ++logins;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(user + "/" + password + "/" + shop, "10001/demo1234/一号店");
        return AccountLoginResult{"OK", "登录成功"};
    };
    SettingsWindow& window = Open();
    window.eStoreName->setText("一号店");
    window.eUserId->setText("10001");
    window.eUserPass->setText("demo1234");
    window.BtnLogIn->click();
    QTest::qWait(50);  // the window keeps handling events meanwhile
    EXPECT_TRUE(window.RequestRunning());
    EXPECT_FALSE(window.BtnLogIn->isEnabled());
    // Calls the handler directly, since a disabled button ignores clicks. The count of 1 below
    // shows that the handler itself refuses a second request.
    window.BtnLogInClick();
    // Has to come before WaitIdle(): the login loops until this is set, and the wait would run
    // into its 5 seconds.
    release = true;
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(logins, 1);
    // The save that follows a login is silent; the login's own message is the only one.
    EXPECT_EQ(messages_, std::vector<std::string>{"登录成功"});
    EXPECT_EQ(para_.LoginUserId, "10001");
    // Saved by the login itself, without a click on BtnSet.
    EXPECT_EQ(Stored().UserPass, "demo1234");
    EXPECT_FALSE(window.eUserId->isEnabled());
    EXPECT_FALSE(window.BtnLogIn->isVisible());
}

// Covers three ways a login can end without a save: an empty shop name, a refusal by the service,
// and a good login with a bad setting elsewhere in the window.
TEST_F(SettingsWindowPages, LoginRefusedOrWithFailingCheckSavesNothing) {
    services_.accountLogin = [](const std::string&, const std::string&, const std::string&) {
        return AccountLoginResult{"账号或密码错误", ""};
    };
    SettingsWindow& window = Open();
    window.BtnLogIn->click();
    // An empty field is refused before any request starts, so the message is there without
    // waiting.
    EXPECT_EQ(messages_, std::vector<std::string>{"error: 门店名称不能为空！"});
    window.eStoreName->setText("一号店");
    window.eUserId->setText("10001");
    window.eUserPass->setText("bad");
    window.BtnLogIn->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(messages_.back(), "error: 账号或密码错误");
    EXPECT_TRUE(window.eUserId->isEnabled());

    services_.accountLogin = [](const std::string&, const std::string&, const std::string&) {
        return AccountLoginResult{"OK", "登录成功"};
    };
    window_.reset();
    SettingsWindow& valid = Open();
    const std::string unchanged = FileBytes();
    valid.eStoreName->setText("一号店");
    valid.eUserId->setText("10001");
    valid.eUserPass->setText("demo1234");
    // A source of "G" with the amount "abc" fails the input check that BtnSet also runs.
    valid.eSpyLdType->SetKey("G");
    valid.eSpSkAmt->setText("abc");
    messages_.clear();
    valid.BtnLogIn->click();
    ASSERT_TRUE(WaitIdle());
    // The order matters: the login is confirmed first, then the check refuses the save. The
    // account fields lock although the file keeps its old bytes.
    EXPECT_EQ(messages_, (std::vector<std::string>{"登录成功", "固定收款金额不合法！"}));
    EXPECT_FALSE(valid.eUserId->isEnabled());
    EXPECT_EQ(FileBytes(), unchanged);
}

// The restart notice appears only when the region really changes, and a capture counts only if an
// amount was read from it.
TEST_F(SettingsWindowPages, RegionCaptureAndRestartNotice) {
    para_.SpyLdType = "O";
    para_.OcrRegion = "1,2,30,40";
    int shownMain = 0;
    services_.showMain = [&] { ++shownMain; };
    services_.captureRegion = [](QWidget*, const QString&) {
        RegionCapture capture;
        capture.Picked = true;
        capture.Region = "100,200,60,30";
        capture.Amount = "12.50";
        capture.Status = "OK";
        capture.Image = QImage(60, 30, QImage::Format_RGB32);
        return capture;
    };
    SettingsWindow& unchanged = Open();
    // The spaces around the stored region do not make it a different one, so saving gives no
    // notice.
    unchanged.eOcrRegion->setText(" 1,2,30,40 ");
    unchanged.BtnSet->click();
    EXPECT_TRUE(messages_.empty());

    window_.reset();
    SettingsWindow& window = Open();
    window.BtnCapRegion->click();
    EXPECT_EQ(shownMain, 1);
    EXPECT_EQ(window.eOcrResult->text(), "12.50");
    EXPECT_FALSE(window.ImOcr->pixmap().isNull());
    window.BtnSet->click();
    // The region went from "1,2,30,40" to "100,200,60,30", which counts as a change.
    EXPECT_EQ(messages_, std::vector<std::string>{"OCR相关设置更改-需要重启程序才能生效！"});
    EXPECT_EQ(Stored().OcrRegion, "100,200,60,30");

    services_.captureRegion = [](QWidget*, const QString&) {
        RegionCapture capture;
        capture.Picked = true;
        capture.Region = "5,5,50,50";
        // A status of "OK" is not enough: "0.00" is treated as no number found.
        capture.Amount = "0.00";
        capture.Status = "OK";
        return capture;
    };
    window_.reset();
    messages_.clear();
    SettingsWindow& nothingRead = Open();
    // Puts an old result in the field, to show that a failed reading clears it.
    nothingRead.eOcrResult->setText("3.00");
    nothingRead.BtnCapRegion->click();
    EXPECT_EQ(messages_, std::vector<std::string>{"未能识别到合法的数字 :( "});
    EXPECT_EQ(nothingRead.eOcrResult->text(), "");
    // The region of the last save stays; the "5,5,50,50" just picked is dropped.
    EXPECT_EQ(nothingRead.eOcrRegion->text(), "100,200,60,30");
}

TEST_F(SettingsWindowPages, RefusedSaveKeepsTheWindowOpenAndTheRecord) {
    // The folder does not exist, so writing the file fails. Open() can't be used here, because it
    // expects its own save to succeed.
    services_.settingsFileName = dir_.File("missing/folder/tillora.dat");
    window_ = std::make_unique<SettingsWindow>(services_);
    window_->show();
    window_->eKeyTimeOut->SetText("120");
    window_->BtnSet->click();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0], "OK");
    EXPECT_TRUE(window_->isVisible());
    // The record takes the new value only if the file was written; otherwise the program would run
    // with settings that are gone after a restart.
    EXPECT_EQ(para_.KeyTimeOut, 50);
}

// Opened this way, the window starts on page 3, without the save button and with a range covering
// today from 00:00 to 23:59.
TEST_F(SettingsWindowPages, OpensOnTheBillPageWithTodaysRangeWhenAsked) {
    SettingsWindow& window = Open(true);
    EXPECT_EQ(window.ActivePage(), 3);
    EXPECT_FALSE(window.BtnSet->isVisible());
    EXPECT_EQ(window.Frame->Caption(), "账单查询");
    EXPECT_EQ(window.BTime->time(), QTime(0, 0));
    EXPECT_EQ(window.ETime->time(), QTime(23, 59));
    EXPECT_EQ(window.eEDate->date(), QDate::currentDate());
    window.QuickRangeClick(QuickRange::Last7);
    // Seven days are subtracted from today, so with today as the end the range touches eight
    // dates: the 10th to the 17th, for example.
    EXPECT_EQ(window.eBDate->date(), QDate::currentDate().addDays(-7));
    window.BtnSaaSMain->click();
    // Nobody is logged in, so the query is refused with a plain message, one without the "error: "
    // prefix.
    EXPECT_EQ(messages_, std::vector<std::string>{"用户未登录-无法查询报表"});
}

}  // namespace
}  // namespace tillora
