/*
 * Runs the frameless main window in which an amount is keyed in, shown and collected, and applies
 * changed settings while the program runs. Keypad clicks and key presses go to entry_; keys from
 * the keyboard observer come through bridge_ to scanHook_. Shown amounts and collection results
 * are passed on to floatingWindow_ while it exists. Dialogs run nested event loops, so timers, hot
 * keys and commands can arrive while one is open; settingsOpen_ and customerCodeDialog_ keep a
 * second one from opening. The keyboard hook and hot key are released before the members are
 * destroyed.
 */
#include "app/main_window.h"

#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include "app/core/amount_value.h"
#include "app/core/collection_result.h"
#include "app/core/floating_message.h"
#include "app/core/hot_key_table.h"
#include "app/core/key_event_bridge.h"
#include "app/core/qt_virtual_key.h"
#include "app/core/settings_change.h"
#include "app/floating_window.h"
#include "app/instance/instance_channel.h"
#include "app/menu_look.h"
#include "app/program_restart.h"
#include "app/result_look.h"
#include "capture/display_interception.h"
#include "capture/ocr_capture.h"
#include "payment/collection_guard.h"
#include "ui/button_grid.h"
#include "ui/message_dialog.h"
#include "util/amount_text.h"
#include "util/log.h"
#include "util/text_utils.h"
#include "widgets/bgr_color.h"
#include "widgets/flat_button.h"
#include "widgets/framed_window.h"
#include "widgets/kit_images.h"
#include "widgets/popup_menu.h"
#include "widgets/ui_font.h"

namespace tillora {
namespace {

constexpr int kTitleBarBgr = 6050900;
constexpr int kPanelTopBgr = 6906209;
constexpr int kCollectButtonBgr = 16764778;
constexpr int kPanelTopHeight = 131;
constexpr int kKeypadHeight = 320;
constexpr int kNumBoxPixelSize = 48;
constexpr int kPopPixelSize = 19;
constexpr int kCollectPixelSize = 24;
constexpr int kMargin = 16;
constexpr int kPopTimerMs = 1000;
constexpr int kUnsettledRoundMs = 3 * 60 * 1000;
// The tip goes when the count exceeds this, not when it reaches it: with one tick a second, ticks
// 1 to 3 leave it up and tick 4 hides it.
constexpr int kPopTicksShown = 3;
constexpr int kResultPixelSize = 16;
constexpr int kResultSmallestPixelSize = 10;
// The activating click lands just below the title bar: a synthetic click on
// the bar can leave the window manager moving the window with the keyboard
// grabbed when the release outruns the press (X11).
constexpr int kFrontClickY = FramedWindow::kBarHeight + kMainFrontClickY;

QLabel* MakeLabel(QWidget* parent, const QString& text, const QColor& color, int pixelSize,
                  const QString& face) {
    auto* label = new QLabel(text, parent);
    QPalette look = label->palette();
    look.setColor(QPalette::WindowText, color);
    label->setPalette(look);
    label->setFont(UiFont(face, pixelSize));
    return label;
}

}  // namespace

// Members are initialised in the order the header declares them, so services_ must stand ahead of
// para_, entry_ and bridge_, which are built from it.
MainWindow::MainWindow(MainWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      services_(std::move(services)),
      para_(*services_.para),
      entry_(*this, *services_.clock),
      bridge_(std::make_unique<KeyEventBridge>(*services_.clock)) {
    setObjectName("MainWindow");
    setWindowTitle(QStringLiteral("Tillora-Win版"));
    BuildLayout();
    BuildMenu();

    // FormCreate: every timer waits for its starter.
    TimerConDb.setInterval(200);
    TimerConDb.setSingleShot(true);
    TimerLogIn.setInterval(200);
    TimerLogIn.setSingleShot(true);
    TimerNum.setSingleShot(true);
    TimerPop.setInterval(kPopTimerMs);
    connect(&TimerConDb, &QTimer::timeout, this, &MainWindow::TimerConDbTimer);
    connect(&TimerLogIn, &QTimer::timeout, this, &MainWindow::TimerLogInTimer);
    connect(&TimerNum, &QTimer::timeout, this, [this] { entry_.TimerNumTimer(); });
    connect(&TimerPop, &QTimer::timeout, this, &MainWindow::TimerPopTimer);
    // The timer runs once per start, and ShowCollectionResult starts it again for a newer result,
    // so an older result's deadline cannot cut the newer one short.
    TimerResult.setInterval(kResultShownMs);
    TimerResult.setSingleShot(true);
    connect(&TimerResult, &QTimer::timeout, this, [this] { ResultPanel->hide(); });
    TimerUnsettled.setInterval(kUnsettledRoundMs);
    connect(&TimerUnsettled, &QTimer::timeout, this, &MainWindow::TimerUnsettledTimer);

    scanHook_ = std::make_unique<ScanHook>(para_, *this, services_.ownExeName,
                                           ForegroundExeNameOf(*services_.foregroundProcess));
    connect(bridge_.get(), &KeyEventBridge::KeyArrived, this,
            [this](const KeyEvent& key, qint64 tickMs) {
                // Anything thrown while a scan is handled stops here, because an exception must
                // not travel from a slot through Qt's event loop.
                try {
                    scanHook_->ScanHookProc(key, tickMs);
                } catch (const std::exception& e) {
                    ShowInfoMessage(QString::fromStdString(e.what()), this);
                }
            });
    connect(bridge_.get(), &KeyEventBridge::HotKeyPressed, this, [this] {
        if (floatingWindow_) floatingWindow_->HandleMessage(kPopShowMain, kShowMainText);
    });
}

MainWindow::~MainWindow() {
    // This comes before the members are destroyed: the observer was given a callback of bridge_,
    // which must still exist until the hook is gone.
    ReleaseHookAndHotKey();
}

void MainWindow::BuildLayout() {
    setFixedWidth(kClientWidth);
    resize(kClientWidth, kClientHeight);
    setMaximumHeight(kMaxHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    Frame = new FramedWindow(this);
    Frame->setGeometry(0, 0, kClientWidth, FramedWindow::kBarHeight);
    Frame->SetCaption(QStringLiteral("Tillora-Win版"));
    Frame->SetColor(BgrColor(kTitleBarBgr));
    Frame->SetFontColor(Qt::white);
    Frame->SetExBtnClose(true);
    Frame->SetExBtnMin(true);
    Frame->SetExBtnMax(false);
    Frame->SetExBtnMore(true);

    PanelTop = new QFrame(this);
    PanelTop->setGeometry(0, FramedWindow::kBarHeight, kClientWidth, kPanelTopHeight);
    PanelTop->setAutoFillBackground(true);
    QPalette top = PanelTop->palette();
    top.setColor(QPalette::Window, BgrColor(kPanelTopBgr));
    PanelTop->setPalette(top);

    AmountLabel = MakeLabel(PanelTop, QStringLiteral("收款金额(元)"), Qt::white, 16, "微软雅黑");
    AmountLabel->setGeometry(kMargin, 10, 200, 24);
    KeypadPanel = MakeLabel(PanelTop, QStringLiteral(" "), Qt::white, kNumBoxPixelSize, "Verdana");
    KeypadPanel->setObjectName("KeypadPanel");
    KeypadPanel->setGeometry(kMargin, 40, kClientWidth - 2 * kMargin, 80);
    KeypadPanel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // KeypadPanel is the label that shows the amount, while the keys are in Keypad. It needs a
    // focus policy because a QLabel takes no focus by default, and the window keeps the keyboard
    // focus here.
    KeypadPanel->setFocusPolicy(Qt::StrongFocus);

    // The panel covers rows 6 to 36 and so hides AmountLabel, at 10 to 34, while the amount below
    // starts at 40. Created after AmountLabel under the same parent, it is stacked above it.
    ResultPanel = new QLabel(PanelTop);
    ResultPanel->setObjectName("ResultPanel");
    // Over the amount's caption row, so the amount itself stays in view.
    ResultPanel->setGeometry(kMargin, 6, kClientWidth - 2 * kMargin, 30);
    ResultPanel->setAlignment(Qt::AlignCenter);
    ResultPanel->setAutoFillBackground(true);
    ResultPanel->setFont(UiFont("微软雅黑", kResultPixelSize));
    ResultPanel->hide();

    Keypad = new ButtonGrid(this);
    Keypad->setGeometry(0, FramedWindow::kBarHeight + kPanelTopHeight, kClientWidth, kKeypadHeight);
    connect(Keypad, &ButtonGrid::Click, this, &MainWindow::KeypadClick);

    // 131 + 320 + 16 places the button 467 pixels below the title bar. Its height is the rest of
    // kClientHeight less one margin, so a taller keypad makes the button smaller.
    const int buttonTop = FramedWindow::kBarHeight + kPanelTopHeight + kKeypadHeight + kMargin;
    CollectButton = new FlatButton(this);
    CollectButton->setObjectName("CollectButton");
    CollectButton->setText(QStringLiteral("收款"));
    CollectButton->SetColor(BgrColor(kCollectButtonBgr));
    CollectButton->SetFontColor(Qt::white);
    CollectButton->setFont(UiFont("微软雅黑", kCollectPixelSize));
    CollectButton->setFocusPolicy(Qt::NoFocus);
    CollectButton->setGeometry(kMargin, buttonTop, kClientWidth - 2 * kMargin,
                               kClientHeight - buttonTop - kMargin);
    connect(CollectButton, &QAbstractButton::clicked, this, &MainWindow::CollectButtonClick);

    PanelPop = new QLabel(QStringLiteral("输入金额超过最大限额!"), this);
    PanelPop->setObjectName("PanelPop");
    PanelPop->setFont(UiFont("微软雅黑", kPopPixelSize));
    PanelPop->setAutoFillBackground(true);
    QPalette tip = PanelPop->palette();
    tip.setColor(QPalette::Window, QPalette().color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, QPalette().color(QPalette::ToolTipText));
    PanelPop->setPalette(tip);
    const QPixmap warningMark = WarningMarkImage();
    auto* warningPicture = new QLabel(PanelPop);
    warningPicture->setPixmap(warningMark);
    warningPicture->setGeometry(6, 0, warningMark.width(), 40);
    warningPicture->setAlignment(Qt::AlignCenter);
    PanelPop->setContentsMargins(warningMark.width() + 12, 0, 4, 0);
    PanelPop->setMinimumHeight(40);
    PanelPop->hide();
    PanelPop->installEventFilter(this);

    KeypadPanel->setFocus();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void MainWindow::BuildMenu() {
    Menu = new PopupMenu(this);
    ApplyMainMenuLook(*Menu);
    Menu->addAction(QStringLiteral("参数设置(&S)"), this, [this] { OpenSettings(false); });
    Menu->addAction(QStringLiteral("账单/报表(&R)"), this, [this] { OpenSettings(true); });
    unsettledAction_ =
        Menu->addAction(QStringLiteral("未确认交易(&U)"), this, &MainWindow::OpenUnsettled);
    Menu->addSeparator();
    Menu->addAction(QStringLiteral("退出软件(&E)"), this, &MainWindow::ExitClick);
    connect(Frame, &FramedWindow::MoreClick, this, [this] { Menu->popup(QCursor::pos()); });
}

void MainWindow::OpenSettings(bool billPage) {
    // The settings dialog opens once at a time, and not before appReady_. exec() runs a nested
    // event loop, so a second call can arrive while the first is still inside it; settingsOpen_
    // turns it away.
    if (!appReady_ || !services_.paraSetDialog || settingsOpen_) return;
    // After a region capture the main window only comes back: no payment
    // dialog opens over the settings window for an amount armed before.
    const std::unique_ptr<QDialog> dialog = services_.paraSetDialog(this, billPage, [this] {
        if (isMinimized() || !isVisible()) showNormal();
    });
    // This must be a copy taken before the dialog runs: saving changes para_, and
    // ApplySavedSettings needs the old values to compare with.
    const Settings before = para_;
    settingsOpen_ = true;
    dialog->exec();
    settingsOpen_ = false;
    // A login saves even when the window then closes without "保存更改".
    ApplySavedSettings(before);
}

// Brings the running program in line with para_ by acting on what differs from the copy taken
// before the dialog. Unchanged parts are left alone, so closing the dialog without a change does
// not register the hot key again. Changes that need a new start are gathered into one notice at
// the end, after the others have taken effect.
void MainWindow::ApplySavedSettings(const Settings& before) {
    const SettingsChange change = CompareSettings(before, para_);
    if (change.scanHook) {
        const std::string hooked =
            SyncScanHook(para_, *services_.keyboardObserver, bridge_->KeyCallback());
        if (hooked != "OK") TryWriteLog("keyboard hook: " + hooked);
    }
    if (change.hotKey) {
        // The old registration goes first, so the new one is made with none of this window's still
        // in place. If registering then fails, the user is told and no hot key is left.
        services_.hotKey->Unregister();
        const std::string registered =
            RegisterMainHotKey(para_, *services_.hotKey, bridge_->HotKeyCallback());
        if (registered != "OK") ShowInfoMessage(QString::fromStdString(registered), this);
    }
    if (change.halfTransparent && floatingWindow_) {
        if (para_.PopFormHalfTran == "Y") {
            floatingWindow_->SetHalfTrans(false);
        } else {
            floatingWindow_->setWindowOpacity(1.0);
        }
    }
    if (change.pendingCodeDropped) para_.PendingCode.clear();
    RearmAmountCapture(change);
    // An empty notice means nothing waits for a restart. The question is also left out when no
    // restartProgram service was given, which is what RestartProgram relies on when it calls the
    // service.
    const std::string notice = NextStartNotice(change.atNextStart);
    if (!notice.empty() && services_.restartProgram && AskRestart(notice, this)) RestartProgram();
}

// Asks for the restart and closes this window; no new process starts here. The service that
// main.cpp installs just sets a flag, and the program is started again after the event loop has
// ended and the instance channel is released, so that the new process can take the name.
// exitAllowed_ must be set before close().
void MainWindow::RestartProgram() {
    services_.restartProgram();
    exitAllowed_ = true;
    close();
}

void MainWindow::KeypadClick() {
    if (!appReady_ || !LoggedIn()) return;
    const GridButton& key = Keypad->SelectedKey();
    PressKeypadKey(key.KeyName, key.KeyText);
}

void MainWindow::PressKeypadKey(const std::string& name, const std::string& caption) {
    entry_.PressKeypadKey(name, caption);
    // A click on the keypad can move the focus; putting it back lets typing go on from the
    // keyboard.
    if (!KeypadPanel->hasFocus()) KeypadPanel->setFocus();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (LoggedIn()) {
        const int virtualKey =
            VirtualKeyFromQtKey(event->key(), event->modifiers() & Qt::KeypadModifier);
        // KeyDown answers true when the key asks for the collection, which then runs exactly as if
        // the button had been clicked.
        if (entry_.KeyDown(virtualKey, para_.KeyTimeOut)) CollectButtonClick();
        if (!KeypadPanel->hasFocus()) KeypadPanel->setFocus();
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::CollectButtonClick() {
    if (!LoggedIn()) return;
    KeypadPanel->setFocus();
    entry_.CollectButtonClick(para_, *this, *this);
}

// Returns true only when the customer code dialog was run here and ended with 1. During a running
// collection nothing happens, and a dialog already open is brought forward instead of a second one
// being created; both return false without touching entry_.
bool MainWindow::CollectWithDialog(const std::string& amount) {
    if (IsCollectionRunning()) return false;  // hot key or "ShowMain" during a payment
    if (QDialog* open = customerCodeDialog_.data()) {
        open->raise();
        open->activateWindow();
        return false;
    }
    // The display's trailing blank matters for the comparison after the
    // dialog, never to the pay server, which gets a well-formed decimal.
    const std::string trimmed(TrimText(amount));
    std::unique_ptr<QDialog> dialog =
        services_.customerCodeDialog(this, NormaliseAmountText(trimmed).value_or(trimmed));
    // The pointer gives CancelCustomerCodeDialog and later calls access to the open dialog, while
    // the unique_ptr keeps ownership until this method returns.
    customerCodeDialog_ = dialog.get();
    bool paid = false;
    try {
        paid = dialog->exec() == 1;
        // entry_ gets the amount as it was passed in: for "12.50 " the dialog's text is made from
        // "12.50", but the blank is kept here.
        entry_.CollectDialogClosed(amount, paid, para_.CurAmount);
    } catch (...) {
        // A failure must not leave the display without its fixed amount; the caller still gets the
        // exception.
        entry_.ShowFixedAmount(para_);
        throw;
    }
    entry_.ShowFixedAmount(para_);
    // Recovery notices that waited for the dialog come now.
    QTimer::singleShot(0, this, &MainWindow::ShowPaidNotices);
    return paid;
}

bool MainWindow::CollectPayment(const std::string& payType, const std::string& code,
                                const std::string& amount) {
    return services_.collectPayment(payType, code, std::string(TrimText(amount)));
}

void MainWindow::CancelCustomerCodeDialog() {
    // Ends exec() with 2, which CollectWithDialog does not count as paid since it compares with 1.
    // With no dialog open this does nothing.
    if (QDialog* dialog = customerCodeDialog_.data()) dialog->done(2);
}

void MainWindow::AmountCollected(const std::string& amount) {
    entry_.AmountCollectedElsewhere(amount, para_);
}

void MainWindow::BringMainToFront() {
    if (isMinimized() || !isVisible()) showNormal();
    raise();
    activateWindow();
    services_.windowActivator->BringToFront(winId(), kMainFrontClickX, kFrontClickY);
}

void MainWindow::SendFloatingAmount(const std::string& amount) {
    if (floatingWindow_) floatingWindow_->HandleMessage(kPopAmount, amount);
}

// Shows how a collection ended, called through AppData's CollectionEnded signal. The floating
// window gets the result first and in any case; the panel here is filled only when this window is
// on screen, so a result that arrives while it is minimised does not appear in it later.
void MainWindow::ShowCollectionResult(const CollectOutcome& outcome) {
    const CollectionResult result = DescribeCollection(outcome);
    if (floatingWindow_) floatingWindow_->ShowResult(result);
    if (!isVisible() || isMinimized()) return;
    const QString text = QString::fromStdString(result.text);
    const auto [textColor, background] = ResultColors(result.tone);
    QPalette look = ResultPanel->palette();
    look.setColor(QPalette::WindowText, textColor);
    look.setColor(QPalette::Window, background);
    ResultPanel->setPalette(look);
    QFont font = ResultPanel->font();
    // The upper limit is passed as 16 each time, so a font shrunk for an earlier long text does
    // not limit this one. At 16 the text stays on one line; at a smaller size, say 12, word wrap
    // is switched on.
    font.setPixelSize(FittingPixelSize(font, text, ResultPanel->contentsRect(), kResultPixelSize,
                                       kResultSmallestPixelSize));
    ResultPanel->setFont(font);
    ResultPanel->setWordWrap(font.pixelSize() < kResultPixelSize);
    ResultPanel->setText(text);
    ResultPanel->show();
    ResultPanel->raise();
    TimerResult.start();
}

void MainWindow::ShowAmount(const std::string& displayText) {
    KeypadPanel->setText(QString::fromStdString(displayText));
    // A new amount to collect: the last result has had its time.
    if (IsNewAmount(displayText, para_)) {
        // The old result goes at once, and its timer with it, instead of standing above an amount
        // it does not belong to.
        TimerResult.stop();
        ResultPanel->hide();
    }
    SendFloatingAmount(displayText);
}

void MainWindow::ShowWarning(const std::string& text) {
    PanelPop->setGeometry(4, 4, width() - 8, PanelPop->minimumHeight());
    PanelPop->setText(QString::fromStdString(text));
    PanelPop->show();
    PanelPop->raise();
    // A warning shown during an earlier one starts a new count, so it stays up for its full time.
    popTicks_ = 0;
    TimerPop.start();
    KeypadPanel->setFocus();
}

void MainWindow::TimerPopTimer() {
    // Clicking the tip hides it but does not stop the timer, which runs on to the fourth tick;
    // hiding it again there is harmless.
    if (++popTicks_ > kPopTicksShown) {
        PanelPop->hide();
        TimerPop.stop();
    }
}

void MainWindow::StartDigitTimer(int intervalMs) {
    // A start while the timer is running replaces the pending timeout, so TimerNumTimer is called
    // once, after the latest start.
    TimerNum.start(intervalMs);
}

// FormActivate: the amount display takes the keys again.
void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) KeypadPanel->setFocus();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The event is not consumed: the base class returns false and PanelPop handles the release as
    // usual.
    if (watched == PanelPop && event->type() == QEvent::MouseButtonRelease) PanelPop->hide();
    return QWidget::eventFilter(watched, event);
}

void MainWindow::MainCmd(const QString& text) {
    // Any text other than the two commands has no effect.
    if (SameTextNoCase(text.toStdString(), kMainCmdMinimise)) {
        showMinimized();
    } else if (SameTextNoCase(text.toStdString(), kMainCmdRestore)) {
        showNormal();
        raise();
        activateWindow();
    }
}

}  // namespace tillora
