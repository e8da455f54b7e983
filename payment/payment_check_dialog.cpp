/*
 * Lets the cashier check whether an order is paid, or give it up. Both buttons start with
 * CheckOnce, which works on a copy of Target off the UI thread and brings the changed copy back to
 * the dialog. Cancelling goes on to AfterCancelCheck, which asks for confirmation and sends the
 * cancellation off the UI thread as well. A busy flag allows one request at a time, and
 * OpenCheckDialog turns the closing code into the caller's result.
 */
#include "payment/payment_check_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "payment/off_ui_thread.h"
#include "ui/system_message_box.h"
#include "util/number_text.h"
#include "widgets/bgr_color.h"
#include "widgets/flat_button.h"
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

IconButton* MakeButton(QWidget* parent, const QString& caption, int left) {
    auto* button = new IconButton(parent);
    button->setText(caption);
    button->setGeometry(left, 112, 161, 41);
    button->SetColor(kButtonFace);
    button->setFont(UiFont(QStringLiteral("宋体"), 16));
    return button;
}

}  // namespace

PaymentCheckDialog::PaymentCheckDialog(PaySteps& steps, QWidget* parent)
    : QDialog(parent), steps_(steps) {
    setObjectName("PaymentCheckDialog");
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Background = new QFrame(this);
    Background->setObjectName("Background");
    SetBackground(*Background, BgrColor(kWhite));
    layout->addWidget(Background);

    InfoLabel = new QLabel(QStringLiteral("等待顾客付款,确认付款后点击【检查付款】"), Background);
    InfoLabel->setObjectName("InfoLabel");
    InfoLabel->setGeometry(24, 16, 377, 80);
    // The label later shows status and failure messages of varying length in the same fixed area,
    // so it has to wrap.
    InfoLabel->setWordWrap(true);
    InfoLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    InfoLabel->setFont(UiFont(QStringLiteral("宋体"), 19));

    BtnCheck = MakeButton(Background, QStringLiteral("检查付款(&C)"), 40);
    BtnCheck->setObjectName("BtnCheck");
    BtnCancel = MakeButton(Background, QStringLiteral("取消(&ESC)"), 224);
    BtnCancel->setObjectName("BtnCancel");
    connect(BtnCheck, &QAbstractButton::clicked, this, &PaymentCheckDialog::BtnCheckClick);
    connect(BtnCancel, &QAbstractButton::clicked, this, &PaymentCheckDialog::BtnCancelClick);

    // The dialog sees keys before its controls.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void PaymentCheckDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Colours are applied on showing, not in the constructor, because Target is assigned after
// construction. The integer test keeps std::stoi from throwing on blank or non-numeric text; such
// a value leaves the current colours in place.
void PaymentCheckDialog::FormShow() {
    if (IsIntStr(Target.TranPara.BackColor)) {
        const QColor back = BgrColor(std::stoi(Target.TranPara.BackColor));
        SetBackground(*this, back);
        SetBackground(*Background, back);
    }
    if (IsIntStr(Target.TranPara.FontColor)) {
        const int font = std::stoi(Target.TranPara.FontColor);
        QPalette palette = InfoLabel->palette();
        palette.setColor(QPalette::WindowText, BgrColor(font));
        InfoLabel->setPalette(palette);
        // The button face is the light grey 0xE3E3E3, on which white captions would hardly show. A
        // font colour of 16777215 therefore gives the buttons 115 instead, while the label keeps
        // its white.
        const QColor buttons = BgrColor(font == kWhite ? kDarkRed : font);
        BtnCheck->SetFontColor(buttons);
        BtnCancel->SetFontColor(buttons);
    }
}

// Disabling the buttons also turns off Esc, since FormKeyDown clicks the cancel button only while
// it is enabled.
void PaymentCheckDialog::SetBusy(bool busy) {
    busy_ = busy;
    BtnCheck->setEnabled(!busy);
    BtnCancel->setEnabled(!busy);
}

void PaymentCheckDialog::CheckOnce(std::function<void(const std::string&)> done) {
    InfoLabel->setText(QString::fromUtf8(kCheckingText));
    // The worker changes its own copy of Target, so the dialog's fields are touched only on the UI
    // thread, in the second function. The steps object is captured by reference and must outlive
    // the request.
    RunOffUiThread<std::pair<CheckTarget, CheckOutcome>>(
        this,
        [target = Target, &steps = steps_]() mutable {
            CheckOutcome outcome = CheckPaymentOnce(target, steps);
            return std::make_pair(std::move(target), std::move(outcome));
        },
        [this, done = std::move(done)](std::pair<CheckTarget, CheckOutcome> result) {
            Target = std::move(result.first);
            // Both amounts are overwritten after every check, whether paid or not, so they count
            // only when the status is "OK".
            Amount = result.second.amount;
            ReceivedAmount = result.second.receivedAmount;
            done(result.second.status);
        });
}

void PaymentCheckDialog::BtnCheckClick() {
    if (busy_) return;
    SetBusy(true);
    CheckOnce([this](const std::string& status) {
        SetBusy(false);
        emit RequestFinished();
        if (status != "OK") {
            InfoLabel->setText(QString::fromStdString(status));
            return;
        }
        SystemInfoBox(QString::fromStdString(PaidInfoText(Amount)));
        done(kModalPaid);
    });
}

void PaymentCheckDialog::BtnCancelClick() {
    if (busy_) return;
    // After a failed cancellation the button closes the dialog without another check or question,
    // and the order is reported as unsettled.
    if (cancelFailed_) {
        done(kModalUnsettled);
        return;
    }
    SetBusy(true);
    // The order is checked before it is cancelled, because the customer may have paid since the
    // last look.
    CheckOnce([this](const std::string& status) { AfterCancelCheck(status); });
}

void PaymentCheckDialog::AfterCancelCheck(const std::string& status) {
    if (status == "OK") {
        SetBusy(false);
        emit RequestFinished();
        done(kModalPaid);
        return;
    }
    // The dialog is still busy while the question is open, so neither button can start a second
    // request. Each way out from here has to clear the flag, or both buttons would stay disabled.
    if (!SystemConfirmBox(QString::fromUtf8(kConfirmCancelText))) {
        InfoLabel->setText(QString::fromStdString(status));
        SetBusy(false);
        emit RequestFinished();
        return;
    }
    InfoLabel->setText(QString::fromUtf8(kCancellingText));
    // Target is copied again here, so the cancellation works with whatever the check just before
    // it brought back.
    RunOffUiThread<std::string>(
        this, [target = Target, &steps = steps_] { return CancelUnpaidOrder(target, steps); },
        [this](const std::string& cancelled) {
            SetBusy(false);
            emit RequestFinished();
            if (cancelled == "OK") {
                done(kModalCancelled);
                return;
            }
            InfoLabel->setText(QString::fromStdString(CancelFailedText(cancelled)));
            // Neither paid nor cancelled: the cashier may leave it unconfirmed.
            cancelFailed_ = true;
            BtnCancel->setText(QStringLiteral("关闭(&ESC)"));
        });
}

// Reports Esc as handled even while a request runs and nothing is clicked, so QDialog does not
// close the dialog on it.
bool PaymentCheckDialog::FormKeyDown(int key) {
    if (key != Qt::Key_Escape) return false;
    if (BtnCancel->isEnabled()) BtnCancel->click();
    return true;
}

bool PaymentCheckDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)->key())) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PaymentCheckDialog::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyDown(event->key())) QDialog::keyPressEvent(event);
}

// The dialog ends only through its buttons, never by a close request.
void PaymentCheckDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
}

// A reject counts as pressing Esc: it goes through the cancel button with its check and question,
// and does nothing while a request runs.
void PaymentCheckDialog::reject() {
    FormKeyDown(Qt::Key_Escape);
}

CheckDialogResult OpenCheckDialog(QWidget* parent, PaySteps& steps, CheckTarget& target,
                                  std::string& amount, std::string& receivedAmount) {
    PaymentCheckDialog dialog(steps, parent);
    dialog.Target = target;
    const int result = dialog.exec();
    // What the checks changed in the target goes back to the caller however the dialog ended,
    // whereas the two amounts are written only for a paid order.
    target = dialog.Target;
    if (result == PaymentCheckDialog::kModalPaid) {
        amount = dialog.Amount;
        receivedAmount = dialog.ReceivedAmount;
        return CheckDialogResult::Paid;
    }
    // Any closing code other than paid or cancelled becomes Unsettled, so an unexpected one is
    // never taken for a finished order.
    return result == PaymentCheckDialog::kModalCancelled ? CheckDialogResult::Cancelled
                                                         : CheckDialogResult::Unsettled;
}

}  // namespace tillora
