#include "payment/pos_sc_process.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMetaObject>
#include <QTimer>
#include <QVBoxLayout>

#include "payment/check_ali_pay.h"
#include "payment/off_ui_thread.h"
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
class TfPubPosScProcess::Host : public PayCommandHost {
public:
    explicit Host(TfPubPosScProcess& dialog) : dialog_(dialog) {}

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
    TfPubPosScProcess& dialog_;
};

TfPubPosScProcess::TfPubPosScProcess(PaySteps& steps, PollWaiter& waiter, QWidget* parent)
    : QDialog(parent), steps_(steps), waiter_(waiter), host_(std::make_unique<Host>(*this)) {
    setObjectName("fPubPosScProcess");
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    SetBackground(*this, BgrColor(kDesignColor));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PanelBg = new QFrame(this);
    PanelBg->setObjectName("PanelBg");
    SetBackground(*PanelBg, BgrColor(kDesignColor));
    layout->addWidget(PanelBg);

    auto* bgLayout = new QVBoxLayout(PanelBg);
    bgLayout->setContentsMargins(8, 8, 8, 8);
    PanelInfo = new QFrame(PanelBg);
    PanelInfo->setObjectName("PanelInfo");
    SetBackground(*PanelInfo, BgrColor(kDesignColor));
    bgLayout->addWidget(PanelInfo);

    auto* infoLayout = new QVBoxLayout(PanelInfo);
    LDisInfo = new QLabel(QStringLiteral("正在下载..."), PanelInfo);
    LDisInfo->setObjectName("LDisInfo");
    LDisInfo->setAlignment(Qt::AlignCenter);
    LDisInfo->setFont(UiFont(QStringLiteral("宋体"), 19));
    infoLayout->addWidget(LDisInfo);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // The command starts on the first turn of the event loop after the show:
    // it runs on a worker, so there is no paint to wait for before blocking.
    Timer1->setInterval(0);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TfPubPosScProcess::Timer1Timer);
}

TfPubPosScProcess::~TfPubPosScProcess() = default;

void TfPubPosScProcess::ShowProgress(const QString& text) {
    // Queued to the dialog's thread; dropped if the dialog is gone.
    QMetaObject::invokeMethod(
        this, [this, text] { LDisInfo->setText(text); }, Qt::QueuedConnection);
}

void TfPubPosScProcess::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TfPubPosScProcess::FormShow() {
    if (IsIntStr(Command.TranPara.BackColor)) {
        const QColor back = BgrColor(std::stoi(Command.TranPara.BackColor));
        SetBackground(*this, back);
        SetBackground(*PanelBg, back);
        SetBackground(*PanelInfo, back);
    }
    if (IsIntStr(Command.TranPara.FontColor)) {
        QPalette palette = LDisInfo->palette();
        palette.setColor(QPalette::WindowText, BgrColor(std::stoi(Command.TranPara.FontColor)));
        LDisInfo->setPalette(palette);
    }
    Timer1->start();
}

void TfPubPosScProcess::Timer1Timer() {
    Timer1->stop();
    // The worker owns its copy of the fields until it hands them back.
    RunOffUiThread<TPayCommand>(
        this,
        [work = Command, this]() mutable {
            ExecutePayCommand(work, steps_, waiter_, *host_);
            return work;
        },
        [this](TPayCommand finished) {
            Command = std::move(finished);
            done(Command.ResultText == "OK" ? kModalOk : kModalFailed);
        });
}

// Neither Esc nor a close request ends the dialog: only the command's end
// does, so no payment is left half-way or reported before it ran.
void TfPubPosScProcess::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void TfPubPosScProcess::reject() {}

std::string DialogCommandRunner::RunPaymentCommand(const std::string& payType,
                                                   const std::string& command,
                                                   const TPayUrlDef& urls,
                                                   const TAliTranPara& record, std::string& amount,
                                                   std::string& receivedAmount,
                                                   std::string& orderNo, std::string& info) {
    // One progress dialog at a time, also if a caller slips past the modality.
    static bool running = false;
    if (running) return kRunnerBusy;
    running = true;
    struct Release {
        ~Release() { running = false; }
    } release;
    TfPubPosScProcess dialog(steps_, waiter_, parent_ ? parent_ : QApplication::activeWindow());
    dialog.Command = PreparePayCommand(payType, command, urls, record, amount, orderNo);
    dialog.LDisInfo->setText(QString::fromStdString(dialog.Command.ProgressText));
    dialog.exec();
    return FinishPayCommand(dialog.Command, amount, receivedAmount, orderNo, info);
}

}  // namespace tillora
