#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

#include "cloud/cloud_client.h"
#include "payment/collect_outcome.h"
#include "settings/settings.h"

class QWidget;

namespace tillora {

class PaySteps;
class PollWaiter;

// The application data module: lives for the whole run, owns the one
// settings record and the collect operation every payment screen uses.
class AppData : public QObject {
    Q_OBJECT
public:
    explicit AppData(QObject* parent = nullptr);
    ~AppData() override;

    // The settings record every window reads and writes in place.
    Settings SettingsRecord;

    // The program's version text (kVersionText).
    static const char* VersionText();

    // Runs one payment command ("AliBarcodePay", "CheckPay", "ClearPay") for
    // the pay type behind its modal progress dialog, then announces and
    // prints as the settings ask. `amount` and `orderNo` are updated on
    // success (the order amount, the server's order number). A failure is
    // shown with ShowInfoMessage (nothing for an empty message) and answers false.
    // Call on the UI thread; the dialogs keep the windows blocked meanwhile,
    // and a call made while another runs answers false at once.
    bool CollectPayment(const std::string& payType, const std::string& command,
                        const std::string& customerCode, std::string& amount, std::string& orderNo);

    // Opens the customer-code dialog (CustomerCodeDialog) modally for `amount` and
    // answers its modal result: 1 paid, 2 cancelled.
    int ShowCustomerCodeDialog(const std::string& amount, QWidget* parent = nullptr);

    // The start-up's update check: cloud login, update query, download dialog
    // and install. Blocks; the main window runs it off the UI thread.
    static UpdateCheckResult CheckProgramUpdate(std::uint32_t color, const std::string& userNo);

    // Parent of the payment dialogs (centred on it); the active window when null.
    void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }

    // Replaces the pay-server steps or the polling waits (tests).
    void SetPaySteps(std::shared_ptr<PaySteps> steps);
    void SetPollWaiter(std::shared_ptr<PollWaiter> waiter);

signals:
    // A barcode collection ended (paid, refused, unconfirmed or failed); sent
    // before any message about it is shown.
    void CollectionEnded(const tillora::CollectOutcome& outcome);

private:
    QWidget* dialogParent_ = nullptr;
    std::shared_ptr<PaySteps> steps_;
    std::shared_ptr<PollWaiter> waiter_;
    bool collecting_ = false;
};

}  // namespace tillora
