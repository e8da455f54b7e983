/*
 * Joins the payment flow to the Qt application: small adapters turn its voice, receipt and message
 * hooks into sounds, printing and message boxes, and AppData hands them over afresh with each
 * payment command. A collection started inside the customer-code dialog takes the same member
 * CollectPayment as a direct one, so the collecting_ flag keeps the two from overlapping. The pay
 * steps and the waiter are set by the constructor and can be swapped through the setters.
 */
#include "app/app_data.h"

#include <QApplication>
#include <functional>

#include "config/version.h"
#include "payment/collect_payment.h"
#include "payment/customer_code_dialog.h"
#include "payment/payment_progress_dialog.h"
#include "print/receipt_printer.h"
#include "sound/voice_player.h"
#include "ui/message_dialog.h"
#include "util/log.h"

namespace tillora {
namespace {

class SoundVoice : public PaymentVoice {
public:
    void Announce(const std::string& amount, const std::string& key) override {
        PlayPromptSound(amount, key);
    }
};

class PrinterReceipt : public PaymentReceipt {
public:
    std::string Print(const std::vector<std::string>& request, const Settings& settings) override {
        return PrintReceipt(request, settings);
    }
};

// An outcome only goes to the callback, which lets AppData emit its signal; ShowInfo is what opens
// a message. The parent widget is borrowed, not owned.
class MsgBoxMessages : public PaymentMessages {
public:
    MsgBoxMessages(QWidget* parent, std::function<void(const CollectOutcome&)> onOutcome)
        : parent_(parent), onOutcome_(std::move(onOutcome)) {}
    void ShowInfo(const std::string& text) override {
        ShowInfoMessage(QString::fromStdString(text), parent_);
    }
    void ShowOutcome(const CollectOutcome& outcome) override { onOutcome_(outcome); }

private:
    QWidget* parent_;
    std::function<void(const CollectOutcome&)> onOutcome_;
};

}  // namespace

AppData::AppData(QObject* parent)
    : QObject(parent),
      steps_(std::make_shared<PayClientSteps>()),
      waiter_(std::make_shared<SleepingWaiter>()) {
    setObjectName("AppData");
}

AppData::~AppData() = default;

const char* AppData::VersionText() {
    return kVersionText;
}

// Must not be null: CollectPayment dereferences the steps when it builds its runner.
void AppData::SetPaySteps(std::shared_ptr<PaySteps> steps) {
    steps_ = std::move(steps);
}

void AppData::SetPollWaiter(std::shared_ptr<PollWaiter> waiter) {
    waiter_ = std::move(waiter);
}

bool AppData::CollectPayment(const std::string& payType, const std::string& command,
                             const std::string& customerCode, std::string& amount,
                             std::string& orderNo) {
    // A modal dialog still runs an event loop, so a second request can arrive on this same thread
    // before the first call has returned. A plain flag is enough to turn it away.
    if (collecting_) {
        TryWriteLog("收款进行中，忽略新的收款请求: " + command);
        return false;
    }
    collecting_ = true;
    QWidget* parent = dialogParent_ ? dialogParent_ : QApplication::activeWindow();
    DialogCommandRunner runner(parent, *steps_, *waiter_);
    SoundVoice voice;
    PrinterReceipt receipt;
    MsgBoxMessages messages(
        parent, [this](const CollectOutcome& outcome) { emit CollectionEnded(outcome); });
    const CollectEnv env{runner, voice, receipt, messages, SystemClock()};
    // The qualified name picks the free function; unqualified, the call would find the member of
    // the same name.
    const bool collected = tillora::CollectPayment(SettingsRecord, payType, command, customerCode,
                                                   amount, orderNo, env);
    collecting_ = false;
    return collected;
}

int AppData::ShowCustomerCodeDialog(const std::string& amount, QWidget* parent) {
    CustomerCodeDialog dialog(
        SettingsRecord,
        [this](const std::string& payType, const std::string& command, const std::string& code,
               std::string& payAmount, std::string& orderNo) {
            return CollectPayment(payType, command, code, payAmount, orderNo);
        },
        parent ? parent : (dialogParent_ ? dialogParent_ : QApplication::activeWindow()));
    // Has to be set before exec(), which returns only once the dialog has closed.
    dialog.PayAmount = amount;
    return dialog.exec();
}

}  // namespace tillora
