#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "payment/payment_recovery.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace tillora {

// What the window shows: the markers on disk and the journal's paid payments.
struct UnsettledView {
    std::vector<UnsettledPayment> open;
    std::vector<SettledPayment> paid;
};
// Reads both from the program folder (thousands of files: off the UI thread).
UnsettledView ReadUnsettledView();

// "未确认交易": the payments whose outcome the desk never learned, with what
// the last recovery round made of each, and below them the history of paid
// payments from the journal; "立即结算" runs a round now.
class UnsettledWindow : public QDialog {
    Q_OBJECT
public:
    // `recover` runs one round off the UI thread and returns its results.
    using RecoverRound = std::function<std::vector<RecoveryResult>()>;
    UnsettledWindow(RecoverRound recover, QWidget* parent = nullptr);

    // Reads the view off the UI thread, then shows it with the results given.
    void Reload(const std::vector<RecoveryResult>& lastResults);
    // Shows the view, and beside its markers the results given.
    void ShowPayments(const std::vector<RecoveryResult>& lastResults, const UnsettledView& view);
    // The results of the last round run from the window.
    const std::vector<RecoveryResult>& LastRound() const { return lastRound_; }

    QLabel* LbInfo;
    QTableWidget* GridPayments;
    QLabel* LbHistory;
    QTableWidget* GridHistory;
    QPushButton* BtnRecover;
    QPushButton* BtnClose;

signals:
    void RoundFinished(int stillUnsettled);
    void Shown();

private:
    void BtnRecoverClick();

    RecoverRound recover_;
    std::vector<RecoveryResult> settledNow_;
    std::vector<RecoveryResult> lastRound_;
};

}  // namespace tillora
