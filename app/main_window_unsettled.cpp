// Payments whose outcome the desk never learned: recovery rounds, the
// cashier's notice of what was found paid, the count in the menu and on the
// floating window, and the "未确认交易" window.
#include <QApplication>

#include "app/core/floating_message.h"
#include "app/floating_window.h"
#include "app/main_window.h"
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

}  // namespace

void MainWindow::TimerUnsettledTimer() {
    // A modal window open means a collection (or a window that may start
    // one) is on screen; the round waits for the next tick.
    if (recoveryRunning_ || QApplication::activeModalWidget() || !LoggedIn()) return;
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
    ShowUnsettledCount();
    for (const RecoveryResult& result : results) {
        if (result.outcome != RecoveryOutcome::Paid) continue;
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

void MainWindow::ShowUnsettledCount() {
    const auto count = ListUnsettledPayments().size();
    unsettledAction_->setText(count == 0 ? QStringLiteral("未确认交易(&U)")
                                         : QStringLiteral("未确认交易(%1)(&U)").arg(count));
    if (floatingWindow_ && count > 0) {
        floatingWindow_->HandleMessage(kPopStatus, "有 " + std::to_string(count) + " 笔未确认交易");
    }
}

void MainWindow::OpenUnsettled() {
    RecoveryOptions options;
    options.netPay = para_.NetPay;
    UnsettledWindow form([options] { return RecoveryRound(options); }, this);
    connect(&form, &UnsettledWindow::RoundFinished, this, [this] { ShowUnsettledCount(); });
    form.ShowPayments(lastRecovery_);
    form.exec();
    ShowUnsettledCount();
}

}  // namespace tillora
