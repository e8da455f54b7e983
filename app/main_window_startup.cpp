// The main window's life: one-time set-up at the first show, the delayed
// update check and capture start, the automatic login, and closing.
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <optional>
#include <stdexcept>

#include "app/core/collect_rules.h"
#include "app/core/floating_message.h"
#include "app/core/hot_key_table.h"
#include "app/core/key_event_bridge.h"
#include "app/floating_window.h"
#include "app/main_window.h"
#include "app/off_ui_thread.h"
#include "settings/settings_file.h"
#include "ui/button_grid.h"
#include "ui/button_grid_setup.h"
#include "ui/form_font.h"
#include "ui/message_dialog.h"
#include "util/app_path.h"
#include "util/log.h"
#include "widgets/bgr_color.h"
#include "widgets/ui_font.h"

namespace tillora {
namespace {

// Takes the window from its first show to its end as a chain of event-loop steps: the first show
// queues the set-up, the set-up starts the update-check timer, and that check starts amount
// capture and then the login timer. Blocking services run off the UI thread while the window
// waits, so the user can confirm the exit during a wait. For that reason each wait is followed by
// a test for an empty result or exitAllowed_ before anything more is started. The same flag
// decides whether a close request ends the program or only minimises the window.
constexpr int kSilverBgr = 12632256;
const char kPreferredFace[] = "微软雅黑";
const char kNoUserText[] = "尚未设置用户信息:(";
const char kNoUserMessage[] = "尚未设置用户信息:( \r\n请在参数设置-基本信息中设置！";
const char kLoginFailedText[] = "登录失败！";
const char kUpdateInstalledText[] = "程序更新完成！更新内容将在下次启动程序时生效！";
const char kRestartLine[] = "\r\n点击确定后程序将自动重新启动。";

// Recognition data of an older layout; the OCR reads the current file.
const char* const kLegacyTessdataFiles[] = {"eng.DangAmbigs", "eng.freq-dawg", "eng.inttemp",
                                            "eng.normproto",  "eng.pffmtable", "eng.unicharset",
                                            "eng.user-words", "eng.word-dawg"};

std::uint32_t TooltipBackgroundRgb() {
    // The mask drops the alpha byte to give the 0xRRGGBB form the update check takes: 0xFFFFFFDC
    // becomes 0xFFFFDC.
    return QPalette().color(QPalette::ToolTipBase).rgb() & 0xFFFFFFu;
}

}  // namespace

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (firstShowSeen_) return;
    // Set before the call is queued, so showing the window again, for example after hiding it,
    // cannot queue a second set-up.
    firstShowSeen_ = true;
    // After the show, so that messages of the set-up open over a painted window.
    QMetaObject::invokeMethod(this, &MainWindow::FormShow, Qt::QueuedConnection);
}

void MainWindow::FormShow() {
    if (!setupDone_) {
        try {
            SetUpOnce();
        } catch (const std::exception& e) {
            // The program goes on without settings; the log keeps the reason.
            TryWriteLog(std::string("set-up: ") + e.what());
        }
    }
    // Created after the set-up so that it is built from the loaded settings, and also when the
    // set-up failed, because ShowStatus drops its text while there is no floating window.
    if (!floatingWindow_) {
        floatingWindow_ = std::make_unique<FloatingWindow>(para_, *this);
        floatingWindow_->show();
    }
    TimerConDb.start();
    KeypadPanel->setFocus();
}

void MainWindow::SetUpOnce() {
    const std::string loaded = LoadSettings(services_.settingsFileName, para_);
    // Leaves before the fonts, keypad colours, hook and hot key are touched, with setupDone_ still
    // false; FormShow logs the reason and carries on.
    if (loaded != "OK") throw std::runtime_error(loaded);
    QString face = GetSysFontName();
    if (QFontDatabase::families().contains(kPreferredFace)) face = kPreferredFace;
    // Replaces whatever face the settings file held with the one chosen for this machine.
    para_.FontName = face.toStdString();
    SetInterfaceFontName(face);
    ApplyFormFont(face, *this);
    for (QWidget* control : {static_cast<QWidget*>(PanelPop), static_cast<QWidget*>(AmountLabel)}) {
        // Changing only the family on a copy of the label's font keeps its size and weight.
        QFont font = control->font();
        font.setFamily(ResolveFontFamily(face));
        control->setFont(font);
    }
    Keypad->SetColor(BgrColor(kSilverBgr));
    LoadNumPadKeys(face, *Keypad);

    if (para_.UseWholeKeyHook == "Y") {
        const std::string hooked =
            SyncScanHook(para_, *services_.keyboardObserver, bridge_->KeyCallback());
        // A hook that fails is only logged, while a failed hot key is shown to the user; neither
        // stops the set-up.
        if (hooked != "OK") TryWriteLog("keyboard hook: " + hooked);
    }
    const std::string registered =
        RegisterMainHotKey(para_, *services_.hotKey, bridge_->HotKeyCallback());
    if (registered != "OK") ShowInfoMessage(QString::fromStdString(registered), this);
    setupDone_ = true;
}

void MainWindow::ShowStatus(const std::string& text, bool letPaint) {
    if (!floatingWindow_) return;
    floatingWindow_->HandleMessage(kPopStatus, text);
    // Paints the text before the work that follows; clicks and keys wait, but other events may
    // still run here.
    if (letPaint) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::TimerConDbTimer() {
    // Stopped first, so that no further tick can start a second check while this one waits.
    TimerConDb.stop();
    try {
        ShowStatus("正在检查更新...", true);
        // Colour and user number are taken here on the UI thread, and the lambda holds copies, so
        // the worker does not read para_ or the palette.
        const std::uint32_t color = TooltipBackgroundRgb();
        const std::string userId = para_.UserId;
        auto check = services_.checkProgramUpdate;
        const std::optional<StartupUpdateResult> update =
            RunOffUiThread([check, color, userId] { return check(color, userId); });
        if (!update || exitAllowed_) return;  // exit was confirmed meanwhile: nothing more
        // Tested before the status, whose message would otherwise take the next branch and end the
        // program.
        if (update->installFailed) {
            // The program as it was is intact: say why and go on with it.
            ShowInfoMessage(QString::fromStdString(update->status), this);
        } else if (update->status != "OK") {
            throw std::runtime_error(update->status);
        } else if (update->installed) {
            // The till is never left without its program: the new version
            // starts once this one has ended (see main).
            restartWanted_ = true;
            // Thrown although the update succeeded, to reach the shared way out below: show the
            // text, allow the exit, close.
            throw std::runtime_error(std::string(kUpdateInstalledText) + kRestartLine);
        }
        RemoveLegacyTessdata();
        appReady_ = true;
        StartAmountCapture();
        if (!WarnIfVoiceUnheard()) return;  // exit was confirmed meanwhile
        TimerLogIn.start();
        KeypadPanel->setFocus();
    } catch (const std::exception& e) {
        if (*e.what()) ShowInfoMessage(QString::fromUtf8(e.what()), this);
        // Must come before close(), or closeEvent would only minimise the window. An empty message
        // skips the dialog but still ends the program.
        exitAllowed_ = true;
        close();
    }
}

bool MainWindow::WarnIfVoiceUnheard() {
    if (para_.NetPaySound != "Y" || !services_.voiceReadiness) return true;
    const std::optional<std::string> warning = RunOffUiThread(services_.voiceReadiness);
    if (!warning || exitAllowed_) return false;
    if (!warning->empty()) ShowInfoMessage(QString::fromStdString(*warning), this);
    // Also true after a warning was shown: unheard voice does not hold up the login.
    return true;
}

void MainWindow::RemoveLegacyTessdata() {
    const std::string folder = AddPathDelim(GetAppPath() + "tessdata");
    for (const char* name : kLegacyTessdataFiles) {
        const QString path = QString::fromStdString(folder + name);
        // A file that cannot be removed does not stop the start-up; it is tried again at the next
        // start.
        if (QFile::exists(path)) QFile::remove(path);
    }
}

void MainWindow::TimerLogInTimer() {
    TimerLogIn.stop();
    try {
        ShowStatus("正在登录...", true);
        if (para_.UserId.empty()) throw std::runtime_error(kNoUserMessage);
        auto login = services_.accountLogin;
        const std::string userId = para_.UserId;
        const std::string password = para_.UserPass;
        const std::optional<std::string> status =
            RunOffUiThread([login, userId, password] { return login(userId, password); });
        if (!status || exitAllowed_) return;  // exit was confirmed meanwhile: nothing more
        if (*status != "OK") throw std::runtime_error(*status);
        // Set only after an "OK", since LoggedIn() takes any non-empty value here as logged in.
        para_.LoginUserId = para_.UserId;
        TimerUnsettled.start();
        // Called directly so that the first recovery round does not wait for the timer's interval.
        TimerUnsettledTimer();
        SendFloatingAmount("");
        if (const auto fixed = FixedAmount(para_)) {
            SendFloatingAmount(*fixed);
            CollectWithDialog(*fixed);
        }
    } catch (const std::exception& e) {
        // Unlike a failed update check, a failed login leaves the program running.
        ShowStatus(para_.UserId.empty() ? kNoUserText : kLoginFailedText, false);
        if (*e.what()) ShowInfoMessage(QString::fromUtf8(e.what()), this);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!exitAllowed_) {
        event->ignore();
        showMinimized();
        return;
    }
    event->accept();
    // Reached only by a close that is accepted, so a minimised window keeps its hook and hot key.
    ReleaseHookAndHotKey();
    if (floatingWindow_) floatingWindow_->close();
    // Ends every event loop, also a nested wait for start-up work.
    QCoreApplication::exit(0);
}

void MainWindow::ExitClick() {
    if (!AskConfirmation(QStringLiteral("确定要退出吗？"), this)) return;
    // Also tells a start-up step still waiting for its result to stop there.
    exitAllowed_ = true;
    close();
}

void MainWindow::ReleaseHookAndHotKey() {
    if (services_.keyboardObserver) services_.keyboardObserver->Stop();
    if (services_.hotKey) services_.hotKey->Unregister();
}

}  // namespace tillora
