/*
 * Runs the frameless main window in which an amount is keyed in, shown and collected. Keypad
 * clicks and key presses go to entry_, which is given the window at construction and again when a
 * collection starts; keys from the keyboard observer come through bridge_ to scanHook_ instead.
 * Shown amounts are mirrored to popWindow_ while it exists. Dialogs run nested event loops, so
 * timers, hot keys and commands can arrive while one is open; FParaSetOpen and customerCodeDialog_
 * keep a second one from opening.
 */
#include "app/main_form.h"

#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include "app/core/amount_value.h"
#include "app/core/hot_key_table.h"
#include "app/core/key_event_bridge.h"
#include "app/core/pop_info.h"
#include "app/core/qt_virtual_key.h"
#include "app/instance/instance_channel.h"
#include "app/main_menu_look.h"
#include "app/pop_window.h"
#include "capture/display_interception.h"
#include "capture/ocr_capture.h"
#include "payment/collection_guard.h"
#include "ui/qv_panel.h"
#include "ui/sk_msg_box.h"
#include "util/amount_text.h"
#include "util/log.h"
#include "util/text_utils.h"
#include "widgets/bgr_color.h"
#include "widgets/kit_images.h"
#include "widgets/tqv_cust_form_md.h"
#include "widgets/tqv_pop_menu.h"
#include "widgets/tqv_rz_button.h"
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
// ShowWarning sets the count to 0 and TimerPopTimer hides the tip once the count exceeds this:
// ticks 1, 2 and 3 leave it up and tick 4 hides it, about four seconds after the warning.
constexpr int kPopTicksShown = 3;
// The activating click lands just below the title bar: a synthetic click on
// the bar can leave the window manager moving the window with the keyboard
// grabbed when the release outruns the press (X11).
constexpr int kFrontClickY = TQvCustFormMd::kBarHeight + kMainFrontClickY;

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

// The later initialisers read services_, so the header must declare it ahead of para_, entry_ and
// bridge_: members are initialised in declaration order, whatever the order here. Settings, clock
// and foreground process are dereferenced in this constructor, so the caller must supply them.
TfSkMainForm::TfSkMainForm(MainFormServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      services_(std::move(services)),
      para_(*services_.para),
      entry_(*this, *services_.clock),
      bridge_(std::make_unique<KeyEventBridge>(*services_.clock)) {
    setObjectName("TfSkMainForm");
    setWindowTitle(QStringLiteral("Tillora-Win版"));
    BuildLayout();
    BuildMenu();

    // FormCreate: every timer waits for its starter.
    TimerConDb.setInterval(200);
    TimerConDb.setSingleShot(true);
    TimerLogIn.setInterval(200);
    TimerLogIn.setSingleShot(true);
    // No interval yet: StartDigitTimer passes one with each start.
    TimerNum.setSingleShot(true);
    TimerPop.setInterval(kPopTimerMs);
    connect(&TimerConDb, &QTimer::timeout, this, &TfSkMainForm::TimerConDbTimer);
    connect(&TimerLogIn, &QTimer::timeout, this, &TfSkMainForm::TimerLogInTimer);
    connect(&TimerNum, &QTimer::timeout, this, [this] { entry_.TimerNumTimer(); });
    connect(&TimerPop, &QTimer::timeout, this, &TfSkMainForm::TimerPopTimer);
    TimerUnsettled.setInterval(kUnsettledRoundMs);
    connect(&TimerUnsettled, &QTimer::timeout, this, &TfSkMainForm::TimerUnsettledTimer);

    scanHook_ = std::make_unique<ScanHook>(para_, *this, services_.ownExeName,
                                           ForegroundExeNameOf(*services_.foregroundProcess));
    connect(bridge_.get(), &KeyEventBridge::KeyArrived, this,
            [this](const KeyEvent& key, qint64 tickMs) {
                // An exception must not leave a slot and pass through Qt's event loop, so a
                // failing scan ends in a message box and the window keeps running.
                try {
                    scanHook_->ScanHookProc(key, tickMs);
                } catch (const std::exception& e) {
                    SkMsgInfo(QString::fromStdString(e.what()), this);
                }
            });
    // The hot key takes the same path as a ShowMain message to the pop window; while that window
    // does not exist, pressing it does nothing.
    connect(bridge_.get(), &KeyEventBridge::HotKeyPressed, this, [this] {
        if (popWindow_) popWindow_->PopInfo(kPopShowMain, kShowMainText);
    });
}

TfSkMainForm::~TfSkMainForm() {
    // A destructor body runs before the members go, so the hook and hot key are released while
    // bridge_, which relays their events, still exists.
    ReleaseHookAndHotKey();
}

void TfSkMainForm::BuildLayout() {
    setFixedWidth(kClientWidth);
    resize(kClientWidth, kClientHeight);
    setMaximumHeight(kMaxHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    QvCustFormMd1 = new TQvCustFormMd(this);
    QvCustFormMd1->setGeometry(0, 0, kClientWidth, TQvCustFormMd::kBarHeight);
    QvCustFormMd1->SetCaption(QStringLiteral("Tillora-Win版"));
    QvCustFormMd1->SetColor(BgrColor(kTitleBarBgr));
    QvCustFormMd1->SetFontColor(Qt::white);
    QvCustFormMd1->SetExBtnClose(true);
    QvCustFormMd1->SetExBtnMin(true);
    QvCustFormMd1->SetExBtnMax(false);
    QvCustFormMd1->SetExBtnMore(true);

    PanelTop = new QFrame(this);
    PanelTop->setGeometry(0, TQvCustFormMd::kBarHeight, kClientWidth, kPanelTopHeight);
    PanelTop->setAutoFillBackground(true);
    QPalette top = PanelTop->palette();
    top.setColor(QPalette::Window, BgrColor(kPanelTopBgr));
    PanelTop->setPalette(top);

    lbSkAmt = MakeLabel(PanelTop, QStringLiteral("收款金额(元)"), Qt::white, 16, "微软雅黑");
    lbSkAmt->setGeometry(kMargin, 10, 200, 24);
    PanelNumBox = MakeLabel(PanelTop, QStringLiteral(" "), Qt::white, kNumBoxPixelSize, "Verdana");
    PanelNumBox->setObjectName("PanelNumBox");
    PanelNumBox->setGeometry(kMargin, 40, kClientWidth - 2 * kMargin, 80);
    PanelNumBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A QLabel takes no focus by default. This one has to, because the form keeps the keyboard
    // focus here; keys the label ignores go on to the form's keyPressEvent.
    PanelNumBox->setFocusPolicy(Qt::StrongFocus);

    QvpNumBox = new TQVPanel(this);
    QvpNumBox->setGeometry(0, TQvCustFormMd::kBarHeight + kPanelTopHeight, kClientWidth,
                           kKeypadHeight);
    connect(QvpNumBox, &TQVPanel::Click, this, &TfSkMainForm::QvpNumBoxClick);

    // The parts stack from the top: 131 + 320 + 16 puts the button 467 pixels below the title bar,
    // and its height is what remains of kClientHeight less the bottom margin.
    const int buttonTop = TQvCustFormMd::kBarHeight + kPanelTopHeight + kKeypadHeight + kMargin;
    BtnSk = new TQvRzButton(this);
    BtnSk->setObjectName("BtnSk");
    BtnSk->setText(QStringLiteral("收款"));
    BtnSk->SetColor(BgrColor(kCollectButtonBgr));
    BtnSk->SetFontColor(Qt::white);
    BtnSk->setFont(UiFont("微软雅黑", kCollectPixelSize));
    BtnSk->setFocusPolicy(Qt::NoFocus);
    BtnSk->setGeometry(kMargin, buttonTop, kClientWidth - 2 * kMargin,
                       kClientHeight - buttonTop - kMargin);
    connect(BtnSk, &QAbstractButton::clicked, this, &TfSkMainForm::BtnSkClick);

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
    // The picture starts at 6 and the text at the picture's width + 12, which leaves 6 pixels
    // between them: a 24-pixel mark would end at 30 and the text begin at 36.
    PanelPop->setContentsMargins(warningMark.width() + 12, 0, 4, 0);
    PanelPop->setMinimumHeight(40);
    PanelPop->hide();
    PanelPop->installEventFilter(this);

    PanelNumBox->setFocus();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void TfSkMainForm::BuildMenu() {
    MainPopMenu = new TQvPopMenu(this);
    ApplyMainMenuLook(*MainPopMenu);
    MainPopMenu->addAction(QStringLiteral("参数设置(&S)"), this, [this] { OpenParaSet(false); });
    MainPopMenu->addAction(QStringLiteral("账单/报表(&R)"), this, [this] { OpenParaSet(true); });
    unsettledAction_ = MainPopMenu->addAction(QStringLiteral("未确认交易(&U)"), this,
                                              &TfSkMainForm::OpenUnsettled);
    MainPopMenu->addSeparator();
    MainPopMenu->addAction(QStringLiteral("退出软件(&E)"), this, &TfSkMainForm::Mn_ExitClick);
    connect(QvCustFormMd1, &TQvCustFormMd::MoreClick, this,
            [this] { MainPopMenu->popup(QCursor::pos()); });
}

void TfSkMainForm::OpenParaSet(bool billPage) {
    // exec() below runs a nested event loop in which this method could be called again;
    // FParaSetOpen turns that call away. The OCR capture reads the same flag through a hook, so it
    // must be true while the dialog runs.
    if (!FAppReady || !services_.paraSetDialog || FParaSetOpen) return;
    const std::unique_ptr<QDialog> dialog = services_.paraSetDialog(this, billPage, [this] {
        if (popWindow_) popWindow_->PopInfo(kPopShowMain, kShowMainText);
    });
    FParaSetOpen = true;
    const int result = dialog->exec();
    FParaSetOpen = false;
    if (result != QDialog::Accepted) return;
    const std::string hooked =
        SyncScanHook(para_, *services_.keyboardObserver, bridge_->KeyCallback());
    if (hooked != "OK") WriteLog("keyboard hook: " + hooked);
}

void TfSkMainForm::QvpNumBoxClick() {
    if (!FAppReady || !LoggedIn()) return;
    const TMyBtnInfo& key = QvpNumBox->SelectedKey();
    DoNumKey(key.KeyName, key.KeyText);
}

void TfSkMainForm::DoNumKey(const std::string& name, const std::string& caption) {
    entry_.DoNumKey(name, caption);
    if (!PanelNumBox->hasFocus()) PanelNumBox->setFocus();
}

void TfSkMainForm::keyPressEvent(QKeyEvent* event) {
    if (LoggedIn()) {
        const int virtualKey =
            VirtualKeyFromQtKey(event->key(), event->modifiers() & Qt::KeypadModifier);
        // A true from KeyDown asks for the collection, which then takes the same path as a click
        // on the button.
        if (entry_.KeyDown(virtualKey, para_.KeyTimeOut)) BtnSkClick();
        if (!PanelNumBox->hasFocus()) PanelNumBox->setFocus();
    }
    QWidget::keyPressEvent(event);
}

void TfSkMainForm::BtnSkClick() {
    if (!LoggedIn()) return;
    PanelNumBox->setFocus();
    entry_.BtnSkClick(para_, *this, *this);
}

// Runs the customer code dialog for one amount and returns true only when it ends with 1. False
// also covers a collection already running and a dialog already open, which is merely raised; in
// those two cases entry_ is told nothing and the display stays as it is.
bool TfSkMainForm::CollectWithDialog(const std::string& amount) {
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
    // Lets CancelCustomerCodeDialog and a second call reach the open dialog. The unique_ptr
    // remains the owner and destroys the dialog when this method returns.
    customerCodeDialog_ = dialog.get();
    bool paid = false;
    try {
        paid = dialog->exec() == 1;
        entry_.CollectDialogClosed(amount, paid, para_.CurAmount);
    } catch (...) {
        // The fixed amount has to be shown on this path too, before the exception goes on to the
        // caller.
        entry_.ShowFixedAmount(para_);
        throw;
    }
    entry_.ShowFixedAmount(para_);
    return paid;
}

bool TfSkMainForm::CollectPayment(const std::string& payType, const std::string& code,
                                  const std::string& amount) {
    return services_.collectPayment(payType, code, std::string(TrimText(amount)));
}

void TfSkMainForm::CancelCustomerCodeDialog() {
    // 2 is neither QDialog's accepted (1) nor its rejected (0): exec() in CollectWithDialog
    // returns it and paid becomes false.
    if (QDialog* dialog = customerCodeDialog_.data()) dialog->done(2);
}

void TfSkMainForm::AmountCollected(const std::string& amount) {
    entry_.AmountCollectedElsewhere(amount, para_);
}

void TfSkMainForm::BringMainToFront() {
    // A minimised or hidden window has to be shown before raising and activating it can bring it
    // into view.
    if (isMinimized() || !isVisible()) showNormal();
    raise();
    activateWindow();
    services_.windowActivator->BringToFront(winId(), kMainFrontClickX, kFrontClickY);
}

void TfSkMainForm::SendPopAmount(const std::string& amount) {
    if (popWindow_) popWindow_->PopInfo(kPopAmount, amount);
}

void TfSkMainForm::ShowAmount(const std::string& displayText) {
    PanelNumBox->setText(QString::fromStdString(displayText));
    SendPopAmount(displayText);
}

void TfSkMainForm::ShowWarning(const std::string& text) {
    PanelPop->setGeometry(4, 4, width() - 8, PanelPop->minimumHeight());
    PanelPop->setText(QString::fromStdString(text));
    PanelPop->show();
    PanelPop->raise();
    // Count and timer both start afresh, so a warning that replaces an earlier one gets its full
    // time.
    popTicks_ = 0;
    TimerPop.start();
    PanelNumBox->setFocus();
}

// A tip that was clicked away is already hidden, but the timer runs on to its fourth tick and
// stops itself there.
void TfSkMainForm::TimerPopTimer() {
    if (++popTicks_ > kPopTicksShown) {
        PanelPop->hide();
        TimerPop.stop();
    }
}

void TfSkMainForm::StartDigitTimer(int intervalMs) {
    // Starting a running QTimer begins its interval again, so a new start pushes the pending
    // timeout back.
    TimerNum.start(intervalMs);
}

// FormActivate: the amount display takes the keys again.
void TfSkMainForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) PanelNumBox->setFocus();
}

bool TfSkMainForm::eventFilter(QObject* watched, QEvent* event) {
    // The click hides the tip without consuming the event: the base class returns false and the
    // label still receives it.
    if (watched == PanelPop && event->type() == QEvent::MouseButtonRelease) PanelPop->hide();
    return QWidget::eventFilter(watched, event);
}

// Text that matches neither command is ignored.
void TfSkMainForm::MainCmd(const QString& text) {
    if (SameTextNoCase(text.toStdString(), kMainCmdMinimise)) {
        showMinimized();
    } else if (SameTextNoCase(text.toStdString(), kMainCmdRestore)) {
        showNormal();
        raise();
        activateWindow();
    }
}

}  // namespace tillora
