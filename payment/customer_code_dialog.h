#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "settings/settings.h"

class QLabel;
class QLineEdit;

namespace tillora {

class FramedWindow;
class IconButton;

// Collects one payment: pay type, command, customer code, amount (in and
// out), order number (in and out); true on success. It shows its own
// failures (AppData::CollectPayment).
using CollectPaymentFn =
    std::function<bool(const std::string& payType, const std::string& command,
                       const std::string& customerCode, std::string& amount, std::string& orderNo)>;

// The customer-code dialog: waits for the customer's payment code and
// collects PayAmount with it on Enter. Closes with 1 after a successful
// payment (stays open for the next customer in fixed-amount mode) and 2 on
// cancel ("取消(&C)", the title bar's close button, or Esc with an empty field).
class CustomerCodeDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kModalPaid = 1;
    static constexpr int kModalCancel = 2;

    // `settings` is read when a code is entered (NetPay, SpyLdType, SpSkAmt,
    // FontName); it must outlive the dialog.
    CustomerCodeDialog(const Settings& settings, CollectPaymentFn collect,
                       QWidget* parent = nullptr);

    // The amount to collect; set before showing.
    std::string PayAmount;

    FramedWindow* Frame;
    QLabel* AmountLabel;
    QLabel* Label1;
    QLabel* Image1;
    QLineEdit* CodeEdit;
    IconButton* BtnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;  // the title bar's close button

private:
    void FormShow();
    void CodeEditKeyDown();
    bool FormKeyDown(int key);
    void BtnCancelClick();

    const Settings& settings_;
    CollectPaymentFn collect_;
};

// The 64 x 64 picture beside "等待顾客扫码...": a phone showing a code.
QPixmap ScanCodePicture();

}  // namespace tillora
