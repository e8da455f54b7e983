#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "payment/command_runner.h"
#include "payment/payment_command.h"

class QFrame;
class QLabel;
class QTimer;

namespace tillora {

// The runner's modal progress dialog: shows the command's progress texts while
// the command runs on a worker thread, then closes with 1 (success) or 2. It
// cannot be closed by the user meanwhile.
class PaymentProgressDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kModalOk = 1;
    static constexpr int kModalFailed = 2;

    PaymentProgressDialog(PaySteps& steps, PollWaiter& waiter, QWidget* parent = nullptr);
    ~PaymentProgressDialog() override;

    // The working fields; set before showing, read after it closed.
    PaymentCommand Command;

    // Sets InfoLabel's caption (from any thread; painted at the next turn of
    // the event loop).
    void ShowProgress(const QString& text);

    QFrame* Background;
    QFrame* InfoPanel;
    QLabel* InfoLabel;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    class Host;
    void FormShow();
    void Timer1Timer();

    PaySteps& steps_;
    PollWaiter& waiter_;
    std::unique_ptr<Host> host_;
};

// RunPaymentCommand with the progress dialog over `parent` (one dialog at a
// time; a second call while one runs fails at once).
class DialogCommandRunner : public PaymentCommandRunner {
public:
    DialogCommandRunner(QWidget* parent, PaySteps& steps, PollWaiter& waiter)
        : parent_(parent), steps_(steps), waiter_(waiter) {}

    std::string RunPaymentCommand(const std::string& payType, const std::string& command,
                                  const PayEndpoints& urls, const PaymentRecord& record,
                                  std::string& amount, std::string& receivedAmount,
                                  std::string& orderNo, std::string& info) override;

private:
    QWidget* parent_;
    PaySteps& steps_;
    PollWaiter& waiter_;
};

inline constexpr const char* kRunnerBusy = "上一笔付款尚未完成，请稍候！";

}  // namespace tillora
