#include "payment/payment_progress_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMetaObject>
#include <QTimer>
#include <QVBoxLayout>

#include "payment/off_ui_thread.h"
#include "payment/payment_check_dialog.h"
#include "util/number_text.h"
#include "widgets/bgr_color.h"
#include "widgets/ui_font.h"

namespace tillora {
namespace {

constexpr int kWidth = 442;
constexpr int kHeight = 101;
constexpr int kDesignColor = 5356793;

void SetBackground(QWidget& widget, const QColor& color) {
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    widget.setPalette(palette);
}

}  // namespace

// The runner's window side, called on the worker thread: texts are queued to
// the dialog; the check dialog is opened on the UI thread while the worker
// waits for its answer.
class PaymentProgressDialog::Host : public PayCommandHost {
public:
    explicit Host(PaymentProgressDialog& dialog) : dialog_(dialog) {}

    void ShowProgress(const std::string& text) override {
        dialog_.ShowProgress(QString::fromStdString(text));
    }

    CheckDialogResult OpenCheckDialog(CheckTarget& target, std::string& amount,
                                      std::string& receivedAmount) override {
        CheckDialogResult result = CheckDialogResult::Unsettled;
        QMetaObject::invokeMethod(
            &dialog_,
            [&] {
                result = tillora::OpenCheckDialog(&dialog_, dialog_.steps_, target, amount,
                                                  receivedAmount);
            },
            Qt::BlockingQueuedConnection);
        return result;
    }

private:
    PaymentProgressDialog& dialog_;
};

PaymentProgressDialog::PaymentProgressDialog(PaySteps& steps, PollWaiter& waiter, QWidget* parent)
    : QDialog(parent), steps_(steps), waiter_(waiter), host_(std::make_unique<Host>(*this)) {
    setObjectName("PaymentProgressDialog");
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    SetBackground(*this, BgrColor(kDesignColor));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Background = new QFrame(this);
    Background->setObjectName("Background");
    SetBackground(*Background, BgrColor(kDesignColor));
    layout->addWidget(Background);

    auto* bgLayout = new QVBoxLayout(Background);
    bgLayout->setContentsMargins(8, 8, 8, 8);
    InfoPanel = new QFrame(Background);
    InfoPanel->setObjectName("InfoPanel");
    SetBackground(*InfoPanel, BgrColor(kDesignColor));
    bgLayout->addWidget(InfoPanel);

    auto* infoLayout = new QVBoxLayout(InfoPanel);
    InfoLabel = new QLabel(QStringLiteral("正在下载..."), InfoPanel);
    InfoLabel->setObjectName("InfoLabel");
    InfoLabel->setAlignment(Qt::AlignCenter);
    InfoLabel->setFont(UiFont(QStringLiteral("宋体"), 19));
    infoLayout->addWidget(InfoLabel);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // The command starts on the first turn of the event loop after the show:
    // it runs on a worker, so there is no paint to wait for before blocking.
    Timer1->setInterval(0);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &PaymentProgressDialog::Timer1Timer);
}

PaymentProgressDialog::~PaymentProgressDialog() = default;

void PaymentProgressDialog::ShowProgress(const QString& text) {
    // Queued to the dialog's thread; dropped if the dialog is gone.
    QMetaObject::invokeMethod(
        this, [this, text] { InfoLabel->setText(text); }, Qt::QueuedConnection);
}

void PaymentProgressDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void PaymentProgressDialog::FormShow() {
    if (IsIntStr(Command.TranPara.BackColor)) {
        const QColor back = BgrColor(std::stoi(Command.TranPara.BackColor));
        SetBackground(*this, back);
        SetBackground(*Background, back);
        SetBackground(*InfoPanel, back);
    }
    if (IsIntStr(Command.TranPara.FontColor)) {
        QPalette palette = InfoLabel->palette();
        palette.setColor(QPalette::WindowText, BgrColor(std::stoi(Command.TranPara.FontColor)));
        InfoLabel->setPalette(palette);
    }
    Timer1->start();
}

void PaymentProgressDialog::Timer1Timer() {
    Timer1->stop();
    // The worker owns its copy of the fields until it hands them back. Should
    // it fail past its own guard, the payment may have gone out: unsettled.
    PaymentCommand failed = Command;
    failed.ResultText = kPaymentUnsettled;
    RunOffUiThread<PaymentCommand>(
        this,
        [work = Command, this]() mutable {
            ExecutePayCommand(work, steps_, waiter_, *host_);
            return work;
        },
        [this](PaymentCommand finished) {
            Command = std::move(finished);
            done(Command.ResultText == "OK" ? kModalOk : kModalFailed);
        },
        failed);
}

// Neither Esc nor a close request ends the dialog: only the command's end
// does, so no payment is left half-way or reported before it ran.
void PaymentProgressDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void PaymentProgressDialog::reject() {}

std::string DialogCommandRunner::RunPaymentCommand(const std::string& payType,
                                                   const std::string& command,
                                                   const PayEndpoints& urls,
                                                   const PaymentRecord& record, std::string& amount,
                                                   std::string& receivedAmount,
                                                   std::string& orderNo, std::string& info) {
    // One progress dialog at a time, also if a caller slips past the modality.
    static bool running = false;
    if (running) return kRunnerBusy;
    running = true;
    struct Release {
        ~Release() { running = false; }
    } release;
    PaymentProgressDialog dialog(steps_, waiter_, parent_ ? parent_ : QApplication::activeWindow());
    dialog.Command = PreparePayCommand(payType, command, urls, record, amount, orderNo);
    dialog.InfoLabel->setText(QString::fromStdString(dialog.Command.ProgressText));
    dialog.exec();
    return FinishPayCommand(dialog.Command, amount, receivedAmount, orderNo, info);
}

}  // namespace tillora
