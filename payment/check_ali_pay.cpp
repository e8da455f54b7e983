/*
 * Runs the modal dialog in which a cashier checks, or cancels, a payment that is not yet
 * confirmed. OpenCheckDialog copies the target in, shows the dialog and translates its result
 * code. Both buttons normally start with CheckOnce, which queries the server through
 * RunOffUiThread on a copy of Target; the cancel path goes on through AfterCancelCheck to the
 * cancellation. SetBusy brackets each request, so the buttons start no second one meanwhile.
 * Escape and close requests do not end the dialog directly.
 */
#include "payment/check_ali_pay.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "payment/off_ui_thread.h"
#include "ui/sys_msg_box.h"
#include "util/number_text.h"
#include "widgets/bgr_color.h"
#include "widgets/tqv_rz_button.h"
#include "widgets/ui_font.h"

namespace tillora {
namespace {

constexpr int kWidth = 425;
constexpr int kHeight = 171;
constexpr int kWhite = 16777215;
constexpr int kDarkRed = 115;
const QColor kButtonFace = BgrColor(14935011);

void SetBackground(QWidget& widget, const QColor& color) {
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    widget.setPalette(palette);
}

TQvRzBitBtn* MakeButton(QWidget* parent, const QString& caption, int left) {
    auto* button = new TQvRzBitBtn(parent);
    button->setText(caption);
    button->setGeometry(left, 112, 161, 41);
    button->SetColor(kButtonFace);
    button->setFont(UiFont(QStringLiteral("宋体"), 16));
    return button;
}

}  // namespace

TfPubCheckAliPay::TfPubCheckAliPay(PaySteps& steps, QWidget* parent)
    : QDialog(parent), steps_(steps) {
    setObjectName("fPubCheckAliPay");
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PanelBg = new QFrame(this);
    PanelBg->setObjectName("PanelBg");
    SetBackground(*PanelBg, BgrColor(kWhite));
    layout->addWidget(PanelBg);

    LDisInfo = new QLabel(QStringLiteral("等待顾客付款,确认付款后点击【检查付款】"), PanelBg);
    LDisInfo->setObjectName("LDisInfo");
    LDisInfo->setGeometry(24, 16, 377, 80);
    LDisInfo->setWordWrap(true);
    LDisInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LDisInfo->setFont(UiFont(QStringLiteral("宋体"), 19));

    BtnCheck = MakeButton(PanelBg, QStringLiteral("检查付款(&C)"), 40);
    BtnCheck->setObjectName("BtnCheck");
    BtnCancel = MakeButton(PanelBg, QStringLiteral("取消(&ESC)"), 224);
    BtnCancel->setObjectName("BtnCancel");
    connect(BtnCheck, &QAbstractButton::clicked, this, &TfPubCheckAliPay::BtnCheckClick);
    connect(BtnCancel, &QAbstractButton::clicked, this, &TfPubCheckAliPay::BtnCancelClick);

    // The dialog sees keys before its controls.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void TfPubCheckAliPay::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Colours are applied here and not in the constructor, because OpenCheckDialog sets Target
    // after construction.
    FormShow();
}

void TfPubCheckAliPay::FormShow() {
    if (IsIntStr(Target.TranPara.BackColor)) {
        const QColor back = BgrColor(std::stoi(Target.TranPara.BackColor));
        SetBackground(*this, back);
        SetBackground(*PanelBg, back);
    }
    if (IsIntStr(Target.TranPara.FontColor)) {
        const int font = std::stoi(Target.TranPara.FontColor);
        QPalette palette = LDisInfo->palette();
        palette.setColor(QPalette::WindowText, BgrColor(font));
        LDisInfo->setPalette(palette);
        // A white font, 16777215, would be hard to see on the light button face, so the buttons
        // take 115 instead; other colours pass through.
        const QColor buttons = BgrColor(font == kWhite ? kDarkRed : font);
        BtnCheck->SetFontColor(buttons);
        BtnCancel->SetFontColor(buttons);
    }
}

// Disabling BtnCancel also silences Escape, since FormKeyDown clicks it only while enabled.
void TfPubCheckAliPay::SetBusy(bool busy) {
    busy_ = busy;
    BtnCheck->setEnabled(!busy);
    BtnCancel->setEnabled(!busy);
}

// The parameter done is the caller's continuation and hides QDialog::done inside this method.
void TfPubCheckAliPay::CheckOnce(std::function<void(const std::string&)> done) {
    LDisInfo->setText(QString::fromUtf8(kCheckingText));
    // The worker changes only its own copy of the target and returns it with the outcome, so the
    // dialog's members are written in the second callback alone. steps is held by reference and
    // must outlive the request.
    RunOffUiThread<std::pair<CheckTarget, CheckOutcome>>(
        this,
        [target = Target, &steps = steps_]() mutable {
            CheckOutcome outcome = CheckPaymentOnce(target, steps);
            return std::make_pair(std::move(target), std::move(outcome));
        },
        [this, done = std::move(done)](std::pair<CheckTarget, CheckOutcome> result) {
            Target = std::move(result.first);
            Amount = result.second.amount;
            ReceivedAmount = result.second.receivedAmount;
            done(result.second.status);
        });
}

void TfPubCheckAliPay::BtnCheckClick() {
    if (busy_) return;
    SetBusy(true);
    CheckOnce([this](const std::string& status) {
        SetBusy(false);
        emit RequestFinished();
        if (status != "OK") {
            LDisInfo->setText(QString::fromStdString(status));
            return;
        }
        SysMsgInfo(QString::fromStdString(PaidInfoText(Amount)));
        done(kModalPaid);
    });
}

void TfPubCheckAliPay::BtnCancelClick() {
    if (busy_) return;
    // After a failed cancellation this button only closes the dialog, without another query.
    if (cancelFailed_) {
        done(kModalUnsettled);
        return;
    }
    SetBusy(true);
    // Checking first keeps an order that was paid in the meantime from being cancelled.
    CheckOnce([this](const std::string& status) { AfterCancelCheck(status); });
}

void TfPubCheckAliPay::AfterCancelCheck(const std::string& status) {
    if (status == "OK") {
        SetBusy(false);
        emit RequestFinished();
        done(kModalPaid);
        return;
    }
    // Busy is still set while the question is open. Answering no leaves the order alone and shows
    // the check's status, with both buttons usable again.
    if (!SysMsgConfirm(QString::fromUtf8(kConfirmCancelText))) {
        LDisInfo->setText(QString::fromStdString(status));
        SetBusy(false);
        emit RequestFinished();
        return;
    }
    LDisInfo->setText(QString::fromUtf8(kCancellingText));
    // Target now holds what the check wrote back, so the cancellation uses the latest
    // ServerTradeNo.
    RunOffUiThread<std::string>(
        this, [target = Target, &steps = steps_] { return CancelUnpaidOrder(target, steps); },
        [this](const std::string& cancelled) {
            SetBusy(false);
            emit RequestFinished();
            if (cancelled == "OK") {
                done(kModalCancelled);
                return;
            }
            LDisInfo->setText(QString::fromStdString(CancelFailedText(cancelled)));
            // Neither paid nor cancelled: the cashier may leave it unconfirmed.
            cancelFailed_ = true;
            BtnCancel->setText(QStringLiteral("关闭(&ESC)"));
        });
}

// Answers true for Escape even when the button is disabled, so the key does not reach Qt's own
// handling.
bool TfPubCheckAliPay::FormKeyDown(int key) {
    if (key != Qt::Key_Escape) return false;
    if (BtnCancel->isEnabled()) BtnCancel->click();
    return true;
}

bool TfPubCheckAliPay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)->key())) {
        // Returning true consumes the key before the focused child sees it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfPubCheckAliPay::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyDown(event->key())) QDialog::keyPressEvent(event);
}

// The dialog ends only through its buttons, never by a close request.
void TfPubCheckAliPay::closeEvent(QCloseEvent* event) {
    event->ignore();
}

// QDialog's own way of rejecting becomes a press of BtnCancel, so it follows the same path as the
// button.
void TfPubCheckAliPay::reject() {
    FormKeyDown(Qt::Key_Escape);
}

CheckDialogResult OpenCheckDialog(QWidget* parent, PaySteps& steps, CheckTarget& target,
                                  std::string& amount, std::string& receivedAmount) {
    TfPubCheckAliPay dialog(steps, parent);
    dialog.Target = target;
    const int result = dialog.exec();
    // Written back for every ending, so the caller keeps the trade number and warning from the
    // last check; the amounts are filled only when paid.
    target = dialog.Target;
    if (result == TfPubCheckAliPay::kModalPaid) {
        amount = dialog.Amount;
        receivedAmount = dialog.ReceivedAmount;
        return CheckDialogResult::Paid;
    }
    // Any other result code counts as unsettled.
    return result == TfPubCheckAliPay::kModalCancelled ? CheckDialogResult::Cancelled
                                                       : CheckDialogResult::Unsettled;
}

}  // namespace tillora
