#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "payment/payment_recovery.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace tillora {

// "未确认交易": the payments whose outcome the desk never learned, with what
// the last recovery round made of each; "立即结算" runs a round now.
class UnsettledWindow : public QDialog {
    Q_OBJECT
public:
    // `recover` runs one round off the UI thread and returns its results.
    using RecoverRound = std::function<std::vector<RecoveryResult>()>;
    UnsettledWindow(RecoverRound recover, QWidget* parent = nullptr);

    // Shows the markers now on disk, and beside them the results given.
    void ShowPayments(const std::vector<RecoveryResult>& lastResults);

    QLabel* LbInfo;
    QTableWidget* GridPayments;
    QPushButton* BtnRecover;
    QPushButton* BtnClose;

signals:
    void RoundFinished(int stillUnsettled);

private:
    void BtnRecoverClick();

    RecoverRound recover_;
    std::vector<RecoveryResult> settledNow_;
};

}  // namespace tillora
