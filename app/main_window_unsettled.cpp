// Payments whose outcome the desk never learned: recovery rounds, the
// cashier's notice of what was found paid, the count in the menu and on the
// floating window, and the "未确认交易" window.
#include <QApplication>
#include <QLabel>

#include "app/floating_window.h"
#include "app/main_window.h"
#include "payment/collection_guard.h"
#include "payment/off_ui_thread.h"
#include "payment/unsettled_window.h"
#include "print/receipt_printer.h"
#include "ui/message_dialog.h"

namespace tillora {
namespace {

std::vector<RecoveryResult> RecoveryRound(const RecoveryOptions& options) {
    PayClientSteps steps;
    return RecoverPayments(options, steps);
}

// The markers a round left open (it lists every marker on disk).
std::size_t StillOpen(const std::vector<RecoveryResult>& results) {
    std::size_t open = 0;
    for (const RecoveryResult& result : results) {
        if (result.outcome == RecoveryOutcome::Unknown ||
            result.outcome == RecoveryOutcome::Skipped) {
            ++open;
        }
    }
    return open;
}

}  // namespace

void MainWindow::TimerUnsettledTimer() {
    // The round works off the UI thread and takes each payment's lock, so it
    // also runs while a window is open (the fixed-amount dialog waits for
    // the next customer for hours); only a collection in progress waits.
    if (recoveryRunning_ || IsCollectionRunning() || !LoggedIn()) {
        ShowPaidNotices();
        return;
    }
    recoveryRunning_ = true;
    RecoveryOptions options;
    options.netPay = para_.NetPay;
    RunOffUiThread<std::vector<RecoveryResult>>(
        this, [options] { return RecoveryRound(options); },
        [this](std::vector<RecoveryResult> results) {
            recoveryRunning_ = false;
            ReportRecovery(results);
        });
}

void MainWindow::ReportRecovery(const std::vector<RecoveryResult>& results) {
    lastRecovery_ = results;
    ShowUnsettledCount(StillOpen(results));
    for (const RecoveryResult& result : results) {
        if (result.outcome == RecoveryOutcome::Paid) paidNotices_.push_back(result);
    }
    ShowPaidNotices();
}

void MainWindow::ShowPaidNotices() {
    // A notice never lands on top of a collection or another open window:
    // it waits for the cashier to close it.
    if (paidNotices_.empty() || QApplication::activeModalWidget() || IsCollectionRunning()) return;
    const std::vector<RecoveryResult> notices = std::move(paidNotices_);
    paidNotices_.clear();
    for (const RecoveryResult& result : notices) {
        QString text =
            QStringLiteral("未确认的交易已付款！\r\n订单号: %1\r\n时间: %2\r\n金额: %3 元")
                .arg(QString::fromStdString(result.payment.outTradeNo),
                     QString::fromStdString(PaymentTimeText(result.payment)),
                     QString::fromStdString(result.received));
        if (!result.detail.empty()) text += "\r\n" + QString::fromStdString(result.detail);
        if (para_.SkAutoPrtBill == "Y" && !para_.PrtDrvName.empty()) {
            const std::string printed = PrintReceipt(RecoveredReceiptRequest(result), para_);
            if (printed != "OK")
                text += QStringLiteral("\r\n小票打印失败：") + QString::fromStdString(printed);
        }
        ShowInfoMessage(text, this);
    }
}

void MainWindow::ShowUnsettledCount(std::size_t count) {
    unsettledAction_->setText(count == 0 ? QStringLiteral("未确认交易(&U)")
                                         : QStringLiteral("未确认交易(%1)(&U)").arg(count));
    // Beside the amount, never over it: the floating window's amount is what
    // the next scan collects.
    if (floatingWindow_) {
        const QString tip =
            count == 0 ? QString() : QStringLiteral("有 %1 笔未确认交易").arg(count);
        floatingWindow_->setToolTip(tip);
        floatingWindow_->lbInfo->setToolTip(tip);
    }
}

void MainWindow::OpenUnsettled() {
    RecoveryOptions options;
    options.netPay = para_.NetPay;
    UnsettledWindow form([options] { return RecoveryRound(options); }, this);
    // "立即结算" reports what it found as the timer's round does.
    connect(&form, &UnsettledWindow::RoundFinished, this,
            [this, &form] { ReportRecovery(form.LastRound()); });
    form.Reload(lastRecovery_);
    form.exec();
    ShowPaidNotices();
}

}  // namespace tillora
