#pragma once

#include <QDialog>
#include <string>

#include "payment/check_payment.h"
#include "payment/pay_steps.h"

class QFrame;
class QLabel;

namespace tillora {

class IconButton;

// The payment-check dialog: the barcode payment is still unconfirmed; the
// cashier checks again ("检查付款(&C)") or cancels the order ("取消(&ESC)",
// Esc). Closes with 1 when the order is paid, 2 when it was cancelled at the
// server. A cancellation that fails keeps the dialog open with the cancel
// button turned into "关闭(&ESC)": the cashier checks again, or closes it
// with 3, leaving the payment unconfirmed (its marker stays).
// The requests run on a worker; both buttons are off meanwhile.
class PaymentCheckDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kModalPaid = 1;
    static constexpr int kModalCancelled = 2;
    static constexpr int kModalUnsettled = 3;

    PaymentCheckDialog(PaySteps& steps, QWidget* parent = nullptr);

    // Working fields: set before showing; amounts are valid after result 1.
    CheckTarget Target;
    std::string Amount;
    std::string ReceivedAmount;

    bool IsRequestRunning() const { return busy_; }

    QFrame* Background;
    QLabel* InfoLabel;
    IconButton* BtnCheck;
    IconButton* BtnCancel;

signals:
    // A check or cancellation has come back (tests wait for it).
    void RequestFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FormShow();
    void BtnCheckClick();
    void BtnCancelClick();
    bool FormKeyDown(int key);
    void SetBusy(bool busy);
    // Runs CheckOnce off the UI thread, then `done` with its status.
    void CheckOnce(std::function<void(const std::string&)> done);
    void AfterCancelCheck(const std::string& status);

    PaySteps& steps_;
    bool busy_ = false;
    bool cancelFailed_ = false;
};

// The runner's side: shows the dialog modally over `parent` for the target
// and reports how it ended; `target.ServerTradeNo` follows the checks.
CheckDialogResult OpenCheckDialog(QWidget* parent, PaySteps& steps, CheckTarget& target,
                                  std::string& amount, std::string& receivedAmount);

}  // namespace tillora
