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

class MainFormTest : public testing::Test {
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
        services.collectPayment = [](const std::string&, const std::string&, const std::string&) {
            return true;
        };
        services.customerCodeDialog = [this](QWidget* parent, const std::string& amount) {
            dialogAmounts_.push_back(amount);
            return std::unique_ptr<QDialog>(new ScriptedDialog(parent, dialogResult_));
        };
        services.keyboardObserver = std::make_unique<FakeKeyboardObserver>();
        services.hotKey = std::make_unique<FakeGlobalHotKey>();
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
    std::unique_ptr<MainWindow> form_;
};

TEST_F(MainFormTest, KeypadAndKeysActOnlyAfterTheLogin) {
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

TEST_F(MainFormTest, TypedAmountGoesToTheDialogAndCancelClearsIt) {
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

TEST_F(MainFormTest, FixedAmountOpensTheDialogAfterTheLoginAndStaysShown) {
    SaveFixedAmountUser();
    MakeForm();
    ShowUntilLoggedIn();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogAmounts_.empty(); }, 3000));
    EXPECT_EQ(dialogAmounts_.front(), "10.00");
    QTest::qWait(50);
    EXPECT_EQ(form_->DisplayText(), "10");
    EXPECT_EQ(para_.CurAmount, "10");
}

TEST_F(MainFormTest, CloseMinimisesAndTheFloatingWindowKeepsTheLastAmount) {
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

TEST_F(MainFormTest, FailedUpdateCheckShowsItsMessageAndEndsTheProgram) {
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

TEST_F(MainFormTest, UpdateThatCouldNotBeInstalledIsShownAndTheStartUpGoesOn) {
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
class ExitDuringStartUpTest : public MainFormTest, public testing::WithParamInterface<bool> {};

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

TEST_F(MainFormTest, StartUpRemovesOnlyTheLegacyRecognitionFiles) {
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

// Capture mode "V" without its receiving port: the start-up says so and
// goes on to the login; a rate that is no whole number became 2400.
TEST_F(MainFormTest, MissingReceivingPortIsReportedAndTheStartUpGoesOn) {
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

TEST_F(MainFormTest, BothWindowsMenusAreReadable) {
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
TEST_F(MainFormTest, RecoveryNoticeWaitsForTheFixedAmountDialogAndTheCountLeavesTheAmount) {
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
