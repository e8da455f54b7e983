// The main and floating windows on the offscreen platform, with the platform
// and the data module's services replaced by fakes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>

#include "app/floating_window.h"
#include "app/main_window.h"
#include "config/service_config.h"
#include "payclient/pay_lock.h"
#include "payclient/pay_marker.h"
#include "payclient/pay_operations.h"
#include "platform/fake/fake_platform.h"
#include "sandbox_process.h"
#include "settings/settings_file.h"
#include "ui/message_dialog.h"
#include "util/app_path.h"
#include "widgets/bgr_color.h"
#include "widgets/popup_menu.h"

namespace tillora {
namespace {

using namespace std::chrono_literals;

// Answers the next modal window (message dialogs) with `result` once shown;
// `text` gets a message dialog's text.
void AnswerNextModal(int result, QString* text = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, result, text] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        if (auto* box = qobject_cast<MessageDialog*>(modal); box && text)
            *text = box->LbInfo->text();
        modal->done(result);
    });
    timer->start();
}

// A customer-code dialog that closes itself with a chosen result; with a
// negative one it waits, as the fixed-amount dialog does for the next customer.
class ScriptedDialog : public QDialog {
public:
    ScriptedDialog(QWidget* parent, int result) : QDialog(parent) {
        if (result >= 0) QTimer::singleShot(10, this, [this, result] { done(result); });
    }
};

// A settings window that, once shown, does what `save` does to the record
// (as its "保存更改" would) and closes with OK.
class SavingDialog : public QDialog {
public:
    SavingDialog(QWidget* parent, std::function<void()> save) : QDialog(parent) {
        QTimer::singleShot(10, this, [this, save] {
            save();
            done(QDialog::Accepted);
        });
    }
};

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        appDir_ = test::MakeTempDir() + "/";
        SetAppPath(appDir_);
    }
    void TearDown() override {
        form_.reset();
        std::filesystem::remove_all(appDir_);
    }

    void SaveSettings(const Settings& stored) {
        ASSERT_EQ(tillora::SaveSettings(appDir_ + "settings.dat", stored), "OK");
    }

    // A user in fixed-amount mode for 10.
    void SaveFixedAmountUser() {
        Settings stored;
        stored.UserId = "10001";
        stored.SpyLdType = "G";
        stored.SpSkAmt = "10";
        SaveSettings(stored);
    }

    // A main window whose update check and login answer at once.
    void MakeForm() {
        MainWindowServices services;
        services.para = &para_;
        services.settingsFileName = appDir_ + "settings.dat";
        services.ownExeName = "tillora";
        services.checkProgramUpdate = [this](std::uint32_t, const std::string&) {
            if (duringUpdate_) duringUpdate_();
            return update_;
        };
        services.accountLogin = [this](const std::string&, const std::string&) {
            ++logins_;
            if (duringLogin_) duringLogin_();
            return loginStatus_;
        };
        services.startAmountCapture = [this] { ++captureStarts_; };
        services.voiceReadiness = [this] {
            ++voiceChecks_;
            return voiceWarning_;
        };
        services.collectPayment = [](const std::string&, const std::string&, const std::string&) {
            return true;
        };
        services.customerCodeDialog = [this](QWidget* parent, const std::string& amount) {
            dialogAmounts_.push_back(amount);
            return std::unique_ptr<QDialog>(new ScriptedDialog(parent, dialogResult_));
        };
        services.paraSetDialog = [this](QWidget* parent, bool, std::function<void()> showMain) {
            return std::unique_ptr<QDialog>(
                new SavingDialog(parent, [this, showMain] { settingsSave_(showMain); }));
        };
        services.restartProgram = [this] { ++restarts_; };
        services.keyboardObserver = std::make_unique<FakeKeyboardObserver>();
        auto hotKey = std::make_unique<FakeGlobalHotKey>();
        hotKey_ = hotKey.get();
        services.hotKey = std::move(hotKey);
        services.foregroundProcess = std::make_unique<FakeForegroundProcess>();
        services.windowActivator = std::make_unique<FakeWindowActivator>();
        form_ = std::make_unique<MainWindow>(std::move(services));
    }

    // Shows the window and waits until the start-up reached the login.
    void ShowUntilLoggedIn() {
        form_->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !para_.LoginUserId.empty(); }, 5000));
    }

    std::string appDir_;
    Settings para_;
    StartupUpdateResult update_{"OK", false};
    std::string loginStatus_ = "OK";
    int dialogResult_ = 2;
    std::vector<std::string> dialogAmounts_;
    // Run on the worker thread inside the update check and the login.
    std::function<void()> duringUpdate_;
    std::function<void()> duringLogin_;
    std::atomic<int> logins_{0};
    int captureStarts_ = 0;
    // What the settings window saves; it gets the window's "ShowMain".
    std::function<void(const std::function<void()>& showMain)> settingsSave_;
    int restarts_ = 0;
    FakeGlobalHotKey* hotKey_ = nullptr;
    std::atomic<int> voiceChecks_{0};
    std::string voiceWarning_;
    std::unique_ptr<MainWindow> form_;

    void OpenSettingsFromMenu() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return form_->AppReady(); }, 5000));
        for (QAction* action : form_->Menu->actions()) {
            if (action->text() == QStringLiteral("参数设置(&S)")) action->trigger();
        }
    }
};

TEST_F(MainWindowTest, KeypadAndKeysActOnlyAfterTheLogin) {
    Settings stored;
    stored.UserId = "10001";
    stored.SpyLdType = "N";
    SaveSettings(stored);
    loginStatus_ = "用户名或密码错误";
    MakeForm();
    AnswerNextModal(1);
    form_->show();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return form_->Floating() && form_->Floating()->lbInfo->text() == "登录失败！"; },
        5000));
    QTest::keyClick(form_.get(), Qt::Key_7);
    QTest::qWait(100);
    form_->CollectButtonClick();
    EXPECT_EQ(form_->DisplayText(), " ");
    EXPECT_TRUE(dialogAmounts_.empty());
}

TEST_F(MainWindowTest, TypedAmountGoesToTheDialogAndCancelClearsIt) {
    Settings stored;
    stored.UserId = "10001";
    stored.SpyLdType = "N";
    stored.KeyTimeOut = 30;
    SaveSettings(stored);
    MakeForm();
    ShowUntilLoggedIn();
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_Period, Qt::Key_5}) {
        QTest::keyClick(form_.get(), key);
        QTest::qWait(80);  // slower than KeyTimeOut: typed by hand
    }
    EXPECT_EQ(form_->DisplayText(), "12.5 ");
    EXPECT_EQ(form_->Floating()->lbInfo->text(), "12.5");
    EXPECT_EQ(para_.CurAmount, "12.5");
    QTest::keyClick(form_.get(), Qt::Key_Return);
    ASSERT_EQ(dialogAmounts_, std::vector<std::string>({"12.50"}));
    EXPECT_EQ(form_->DisplayText(), " ");
}

TEST_F(MainWindowTest, FixedAmountOpensTheDialogAfterTheLoginAndStaysShown) {
    SaveFixedAmountUser();
    MakeForm();
    ShowUntilLoggedIn();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogAmounts_.empty(); }, 3000));
    EXPECT_EQ(dialogAmounts_.front(), "10.00");
    QTest::qWait(50);
    EXPECT_EQ(form_->DisplayText(), "10");
    EXPECT_EQ(para_.CurAmount, "10");
}

TEST_F(MainWindowTest, CloseMinimisesAndTheFloatingWindowKeepsTheLastAmount) {
    Settings stored;
    stored.UserId = "10001";
    SaveSettings(stored);
    MakeForm();
    ShowUntilLoggedIn();
    EXPECT_FALSE(form_->close());
    EXPECT_TRUE(form_->isVisible());

    FloatingWindow& pop = *form_->Floating();
    EXPECT_TRUE(pop.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(pop.windowFlags() & Qt::Tool);
    EXPECT_EQ(pop.size(), QSize(200, 64));
    pop.HandleMessage(-3, "正在登录...");
    EXPECT_EQ(pop.lbInfo->palette().color(QPalette::Window), BgrColor(8421631));
    EXPECT_EQ(pop.lbInfo->font().pixelSize(), 9);
    pop.HandleMessage(-1, "  25.00 ");
    EXPECT_EQ(pop.lbInfo->text(), "25.00");
    EXPECT_EQ(pop.lbInfo->font().pixelSize(), 22);
    EXPECT_FALSE(pop.lbInfo->autoFillBackground());
    EXPECT_EQ(para_.CurAmount, "25.00");
}

TEST_F(MainWindowTest, FailedUpdateCheckShowsItsMessageAndEndsTheProgram) {
    Settings stored;
    stored.UserId = "10001";
    SaveSettings(stored);
    std::filesystem::create_directories(appDir_ + "tessdata");
    for (const char* name : {"eng.inttemp", "eng.traineddata"}) {
        QFile file(QString::fromStdString(appDir_ + "tessdata/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    update_ = {"连接到服务器失败(Connection refused)", false};
    MakeForm();
    AnswerNextModal(1);
    form_->show();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form_->isVisible(); }, 5000));
    EXPECT_TRUE(para_.LoginUserId.empty());
    // The start-up stopped before the old recognition files were removed.
    EXPECT_TRUE(std::filesystem::exists(appDir_ + "tessdata/eng.inttemp"));
}

// An installed update: the message says the program restarts, the program
// ends and asks for its new version to be started.
TEST_F(MainWindowTest, InstalledUpdateEndsTheProgramForItsNewVersion) {
    Settings stored;
    stored.UserId = "10001";
    SaveSettings(stored);
    update_ = {"OK", true};
    MakeForm();
    QString message;
    AnswerNextModal(1, &message);
    form_->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form_->isVisible(); }, 5000));
    EXPECT_TRUE(message.startsWith("程序更新完成！更新内容将在下次启动程序时生效！"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("自动重新启动")) << message.toStdString();
    EXPECT_TRUE(form_->RestartWanted());
    EXPECT_TRUE(para_.LoginUserId.empty());
}

// Voice on but not audible: one warning before the login; voice off: no check.
TEST_F(MainWindowTest, UnheardVoiceIsWarnedOnceAtStart) {
    for (const char* sound : {"Y", "N"}) {
        Settings stored;
        stored.UserId = "10001";
        stored.NetPaySound = sound;
        SaveSettings(stored);
        voiceChecks_ = 0;
        voiceWarning_ = "语音播报已开启，但没有可用的音频输出设备，收款时听不到播报。";
        MakeForm();
        QString message;
        if (std::string(sound) == "Y") AnswerNextModal(1, &message);
        ShowUntilLoggedIn();
        QTest::qWait(50);
        EXPECT_EQ(voiceChecks_, std::string(sound) == "Y" ? 1 : 0) << sound;
        EXPECT_EQ(message.toStdString(), std::string(sound) == "Y" ? voiceWarning_ : "") << sound;
        form_.reset();
        para_ = Settings();
    }
}

// A collection's result stays on the floating window for its time, over the
// clearing that follows the collection; the amount asked for then comes back.
// A new amount does not wait. The main window shows the result too.
TEST_F(MainWindowTest, CollectionResultIsShownThenTheArmedAmountComesBack) {
    Settings stored;
    stored.UserId = "10001";
    SaveSettings(stored);
    MakeForm();
    ShowUntilLoggedIn();
    FloatingWindow& pop = *form_->Floating();
    pop.HandleMessage(-1, "23.45");

    CollectOutcome paid;
    paid.ending = CollectOutcome::Ending::Paid;
    paid.kind = 1;
    paid.amount = "23.45";
    paid.received = "20.00";
    form_->ShowCollectionResult(paid);
    EXPECT_EQ(pop.lbInfo->text(), "收款成功 ¥23.45 支付宝 实收 ¥20.00");
    EXPECT_TRUE(form_->ResultPanel->isVisible());
    EXPECT_EQ(form_->ResultPanel->text(), pop.lbInfo->text());
    pop.HandleMessage(-1, "0.00");  // the collection's clearing
    EXPECT_EQ(para_.CurAmount, "0.00");
    EXPECT_EQ(pop.lbInfo->text(), "收款成功 ¥23.45 支付宝 实收 ¥20.00");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pop.lbInfo->text() == "0.00"; }, 4000));
    EXPECT_FALSE(pop.ShowingResult());
    EXPECT_EQ(pop.lbInfo->font().pixelSize(), 22);
    EXPECT_FALSE(pop.lbInfo->autoFillBackground());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form_->ResultPanel->isVisible(); }, 1000));

    CollectOutcome refused;
    refused.ending = CollectOutcome::Ending::Refused;
    refused.amount = "5.00";
    refused.reason = "付款码已失效，请顾客刷新付款码后重试";
    form_->ShowCollectionResult(refused);
    EXPECT_EQ(pop.lbInfo->text(), "收款失败：付款码已失效，请顾客刷新付款码后重试");
    EXPECT_EQ(pop.lbInfo->palette().color(QPalette::Window).red(), 0xc6);
    pop.HandleMessage(-1, "36.80");  // the next sale's amount
    EXPECT_EQ(pop.lbInfo->text(), "36.80");
    EXPECT_FALSE(pop.ShowingResult());
    EXPECT_EQ(para_.CurAmount, "36.80");
}

TEST_F(MainWindowTest, UpdateThatCouldNotBeInstalledIsShownAndTheStartUpGoesOn) {
    Settings stored;
    stored.UserId = "10001";
    SaveSettings(stored);
    update_ = {"程序文件更新失败(/opt/tillora/tillora)！", false, true};
    MakeForm();
    AnswerNextModal(1);
    ShowUntilLoggedIn();
    EXPECT_TRUE(form_->AppReady());
    EXPECT_EQ(captureStarts_, 1);
}

// Exit confirmed while a start-up step waits on the network (the update check
// or the login, in fixed-amount mode): the wait ends at once, the step's
// late answer is dropped, and nothing starts after the exit.
class ExitDuringStartUpTest : public MainWindowTest, public testing::WithParamInterface<bool> {};

TEST_P(ExitDuringStartUpTest, EndsAtOnceAndStartsNothing) {
    const bool duringLogin = GetParam();
    SaveFixedAmountUser();
    MakeForm();
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto answered = std::make_shared<std::atomic<bool>>(false);
    MainWindow* form = form_.get();
    const auto chooseExitAndWait = [form, released, answered] {
        QMetaObject::invokeMethod(
            form,
            [form] {
                AnswerNextModal(1);  // "确定要退出吗？" confirmed
                form->ExitClick();
            },
            Qt::QueuedConnection);
        released.wait_for(5s);  // a server that takes its time
        *answered = true;
    };
    (duringLogin ? duringLogin_ : duringUpdate_) = chooseExitAndWait;

    form_->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form_->isVisible(); }, 10000));
    EXPECT_FALSE(*answered);  // the program did not wait for the server
    release->set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered->load(); }, 5000));
    QTest::qWait(300);
    EXPECT_TRUE(dialogAmounts_.empty());
    EXPECT_EQ(captureStarts_, duringLogin ? 1 : 0);
    EXPECT_EQ(logins_, duringLogin ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, ExitDuringStartUpTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& step) {
                             return step.param ? "Login" : "UpdateCheck";
                         });

TEST_F(MainWindowTest, StartUpRemovesOnlyTheLegacyRecognitionFiles) {
    Settings stored;
    stored.UserId = "10001";
    SaveSettings(stored);
    std::filesystem::create_directories(appDir_ + "tessdata");
    for (const char* name : {"eng.inttemp", "eng.word-dawg", "eng.traineddata"}) {
        QFile file(QString::fromStdString(appDir_ + "tessdata/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    MakeForm();
    ShowUntilLoggedIn();
    EXPECT_TRUE(form_->AppReady());
    EXPECT_FALSE(std::filesystem::exists(appDir_ + "tessdata/eng.inttemp"));
    EXPECT_FALSE(std::filesystem::exists(appDir_ + "tessdata/eng.word-dawg"));
    EXPECT_TRUE(std::filesystem::exists(appDir_ + "tessdata/eng.traineddata"));
}

// A saved change of the amount source disarms the old source's amount at
// once; a new hot key works at once; the region capture's "ShowMain" opens
// no payment dialog.
TEST_F(MainWindowTest, SavedSettingsAreTakenUpAtOnce) {
    Settings stored;
    stored.UserId = "10001";
    stored.HotKeyMain = "Q";
    SaveSettings(stored);
    MakeForm();
    ShowUntilLoggedIn();
    form_->Floating()->HandleMessage(-1, "3.30");  // armed by the old source
    settingsSave_ = [this](const std::function<void()>& showMain) {
        showMain();
        para_.SpyLdType = "G";
        para_.SpSkAmt = "12.34";
        para_.HotKeyMain = "F2";
    };
    OpenSettingsFromMenu();
    EXPECT_TRUE(dialogAmounts_.empty());
    EXPECT_EQ(para_.CurAmount, "12.34");
    EXPECT_EQ(form_->Floating()->lbInfo->text(), "12.34");
    EXPECT_EQ(hotKey_->registered, (HotKeySpec{false, 113}));
    EXPECT_EQ(restarts_, 0);

    settingsSave_ = [this](const std::function<void()>&) { para_.SpyLdType = "N"; };
    OpenSettingsFromMenu();
    EXPECT_EQ(para_.CurAmount, "0.00");
    EXPECT_EQ(form_->Floating()->lbInfo->text(), "0.00");
}

// A log-off saved while the desk runs logged in counts from the next start:
// said so, with a restart that closes the program for its new start.
TEST_F(MainWindowTest, ChangeForTheNextStartOffersARestart) {
    Settings stored;
    stored.UserId = "10001";
    SaveSettings(stored);
    MakeForm();
    ShowUntilLoggedIn();
    QString notice;
    int answer = 2;  // 稍后
    settingsSave_ = [&](const std::function<void()>&) {
        para_.UserId.clear();
        para_.UserPass.clear();
        AnswerNextModal(answer, &notice);  // the question after this window
    };
    OpenSettingsFromMenu();
    EXPECT_EQ(notice.toStdString(), "以下更改重启后生效：注销当前账号。\n现在重启程序吗？");
    EXPECT_EQ(restarts_, 0);
    EXPECT_TRUE(form_->isVisible());

    answer = 1;  // 立即重启
    OpenSettingsFromMenu();
    EXPECT_EQ(restarts_, 1);
    EXPECT_FALSE(form_->isVisible());
}

// Capture mode "V" without its receiving port: the start-up says so and
// goes on to the login; a rate that is no whole number became 2400.
TEST_F(MainWindowTest, MissingReceivingPortIsReportedAndTheStartUpGoesOn) {
    Settings stored;
    stored.UserId = "10001";
    stored.SpyLdType = "V";
    stored.RcvComPort = appDir_ + "no-port";
    stored.DisComRate = "fast";
    SaveSettings(stored);
    MakeForm();
    QString message;
    AnswerNextModal(1, &message);
    ShowUntilLoggedIn();
    EXPECT_EQ(message.toStdString(),
              "打开串口(" + stored.RcvComPort + ")出错\r\n此串口不存在或被占用");
    EXPECT_EQ(para_.DisComRate, "2400");
}

// WCAG contrast of two colours: 1 for equal ones, 21 for black on white.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

TEST_F(MainWindowTest, BothWindowsMenusAreReadable) {
    MakeForm();
    form_->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form_->Floating() != nullptr; }, 5000));
    for (const PopupMenu* menu : {form_->Menu, form_->Floating()->Menu}) {
        EXPECT_GE(Contrast(menu->FontColor(), menu->Color()), 4.5);
        EXPECT_GE(Contrast(menu->SelectedFontColor(), menu->SelectedColor()), 4.5);
    }
}

// The fixed-amount dialog waits for the next customer while a recovery round
// settles a paid payment: its notice waits for the dialog to close, and the
// count of what stays open goes beside the floating window's amount (its tool
// tip), never over the amount the next scan collects.
TEST_F(MainWindowTest, RecoveryNoticeWaitsForTheFixedAmountDialogAndTheCountLeavesTheAmount) {
    test::SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.error().empty()) << sandbox.error();
    std::filesystem::copy_file(sandbox.appDir() + "services.ini", appDir_ + "services.ini");
    ReloadCurrentServiceConfig();
    const auto longAgo = std::filesystem::file_time_type::clock::now() - 10min;
    const std::string paid = PayMarkerPath("10001", "ReVav-10001-20240101120000", "");
    {
        // Paid at the server, its reply lost: only the marker knows.
        ASSERT_EQ(sandbox.ArmPayFault({{"mode", "drop-after"}, {"command", "BarCode"}}), "OK");
        const PayBarCodeResult lost =
            PayBarCode(BuildPayUrlDef(""), "", "W", "", "店", "10001", "SK",
                       "ReVav-10001-20240101120000", "134567890123450000", "10.00");
        ASSERT_NE(lost.status, "OK");
    }
    std::filesystem::last_write_time(paid, longAgo);
    // One still running: it stays open.
    const std::string running = PayMarkerPath("10001", "ReVav-10001-20240101120001", "");
    ASSERT_EQ(WritePayMarker(running, {"ActionCmd=BarCode", "dogno=10001",
                                       "dynamicId=134567890123450001", "total=10.00"}),
              "OK");
    std::filesystem::last_write_time(running, longAgo);
    std::string error;
    const PaymentLock held = LockPayment(running, error);
    ASSERT_TRUE(held) << error;

    // Looks on from inside the dialog's wait, then closes it.
    bool settledWhileOpen = false;
    bool noticeOverDialog = false;
    QString amountShown;
    QString notice;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || !form_ || !form_->Floating()) return;
        if (qobject_cast<MessageDialog*>(modal)) {
            noticeOverDialog = !settledWhileOpen;
            return;
        }
        if (std::filesystem::exists(paid) ||
            form_->Floating()->toolTip() != QStringLiteral("有 1 笔未确认交易")) {
            return;
        }
        watcher.stop();
        settledWhileOpen = true;
        amountShown = form_->Floating()->lbInfo->text();
        AnswerNextModal(1, &notice);
        modal->done(2);
    });
    watcher.start();
    dialogResult_ = -1;
    SaveFixedAmountUser();
    MakeForm();
    ShowUntilLoggedIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.isEmpty(); }, 15000));
    EXPECT_TRUE(settledWhileOpen);
    EXPECT_FALSE(noticeOverDialog);
    EXPECT_EQ(amountShown.toStdString().find("未确认"), std::string::npos)
        << amountShown.toStdString();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("未确认的交易已付款！"))) << notice.toStdString();
}

}  // namespace
}  // namespace tillora
