/*
 * Shows an update's progress while a worker thread runs the job. Showing the dialog starts a
 * timer, whose slot starts the thread; the nested View queues each display change to the dialog's
 * thread, and WorkDone, queued the same way, joins the worker and closes the dialog. working_
 * spans the time from the start to WorkDone and blocks a second start as well as closing by the
 * user.
 */
#include "cloud/update_progress_dialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "cloud/update_format.h"
#include "ui/system_message_box.h"
#include "widgets/image_panel.h"

namespace tillora {
namespace {

QColor ToQColor(std::uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// QProgressBar counts in int, so larger byte counts stop at 2147483647 and negative ones become 0.
int ToBarValue(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

// Runs on the worker thread: every call is handed to the dialog's thread.
class UpdateProgressDialog::View : public UpdateJobView {
public:
    explicit View(UpdateProgressDialog* form) : form_(form) {}

    void SetInfo(const std::string& text) override {
        Post([text](UpdateProgressDialog* f) { f->LbInfo->setText(QString::fromStdString(text)); });
    }
    void SetInfoAlert() override {
        Post([](UpdateProgressDialog* f) { f->LbInfo->setStyleSheet("color: red;"); });
    }
    // A maximum of 0 equals the bar's minimum, which QProgressBar shows as a busy indicator until
    // a total is known.
    void SetProgressMax(std::int64_t max) override {
        Post([max](UpdateProgressDialog* f) { f->Pbar->setMaximum(ToBarValue(max)); });
    }
    void SetProgress(std::int64_t position) override {
        Post([position](UpdateProgressDialog* f) { f->Pbar->setValue(ToBarValue(position)); });
    }
    void SetPercentText(const std::string& text) override {
        Post([text](UpdateProgressDialog* f) { f->PView->setText(QString::fromStdString(text)); });
    }
    // Must be called from the worker only: a blocking queued call made on the dialog's own thread
    // would deadlock.
    void ShowFileInUse(const std::string& message) override {
        // The work waits for the user's OK.
        QMetaObject::invokeMethod(
            form_, [message] { SystemInfoBox(QString::fromStdString(message)); },
            Qt::BlockingQueuedConnection);
    }

private:
    template <class F>
    void Post(F apply) {
        // The queued call captures the form, not this View, which lives on the worker's stack and
        // may be gone when the call runs.
        UpdateProgressDialog* form = form_;
        QMetaObject::invokeMethod(
            form, [form, apply] { apply(form); }, Qt::QueuedConnection);
    }
    UpdateProgressDialog* form_;
};

UpdateProgressDialog::UpdateProgressDialog(UpdateJobSettings settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), settings_(std::move(settings)) {
    setFixedSize(423, 153);
    setModal(true);

    PnMainBg = new ImagePanel(this);
    PnMainBg->setGeometry(0, 0, 423, 153);
    PnMainBg->SetDrawFade(true);
    PnMainBg->SetFadeStyle(ImagePanel::fdUp);
    PnMainBg->SetDrawFrameLine(true);

    LbInfo = new QLabel(QStringLiteral("正在下载,请稍候..."), PnMainBg);
    LbInfo->setGeometry(24, 36, 375, 22);

    Panel2 = new QWidget(PnMainBg);
    Panel2->setGeometry(24, 72, 318, 22);
    Pbar = new QProgressBar(Panel2);
    Pbar->setGeometry(0, 0, 318, 22);
    Pbar->setRange(0, 100);
    Pbar->setValue(0);
    Pbar->setTextVisible(false);

    PView = new QLabel(QStringLiteral("0%"), PnMainBg);
    PView->setGeometry(350, 72, 56, 22);
    PView->setAlignment(Qt::AlignCenter);

    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &UpdateProgressDialog::Timer1Timer);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

// The worker uses this dialog, and destroying a std::thread that is still joinable ends the
// program.
UpdateProgressDialog::~UpdateProgressDialog() {
    if (worker_.joinable()) worker_.join();
}

// Callers set BgColor after construction, so the colours are applied here. The light one is nine
// tenths of the way to white: a component of 0 becomes 229.
void UpdateProgressDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    PnMainBg->SetFdBackColor(ToQColor(BgColor));
    PnMainBg->SetColor(ToQColor(BgColor));
    PnMainBg->SetFdLightColor(ToQColor(LightenBgColor(BgColor, 10, 9)));
    Timer1->start();
}

void UpdateProgressDialog::Timer1Timer() {
    Timer1->stop();
    // The exchange sets the flag and reads its old value in one step. Assigning to worker_ while
    // it is joinable would end the program, so a repeated show must stop here.
    if (working_.exchange(true)) return;
    // Copied on the dialog's thread, so the worker does not read the public fields.
    UpdateDownloadRequest request{CmdLine, AccountNo, BgColor, DownloadProcedure};
    worker_ = std::thread([this, request] {
        View view(this);
        // An exception must not leave the thread: it would end the program.
        std::string result;
        try {
            result = UpdateJob(request, settings_, view).Run();
        } catch (const std::exception& e) {
            result = *e.what() ? e.what() : "未知错误";
        } catch (...) {
            result = "未知错误";
        }
        // Queued because WorkDone joins the worker, and a thread cannot join itself.
        QMetaObject::invokeMethod(
            this, [this, result] { WorkDone(result); }, Qt::QueuedConnection);
    });
}

void UpdateProgressDialog::WorkDone(const std::string& result) {
    if (worker_.joinable()) worker_.join();
    // Cleared before closing, since reject and closeEvent refuse while it is set; UpdResult is
    // also stored first, for the caller to read.
    working_ = false;
    UpdResult = result;
    if (result == "OK" || result.empty()) {
        accept();
    } else {
        done(QDialog::Rejected);
    }
}

void UpdateProgressDialog::reject() {
    if (!working_) QDialog::reject();
}

// Covers close requests from the window system, which are ignored while the job runs.
void UpdateProgressDialog::closeEvent(QCloseEvent* event) {
    if (working_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace tillora
