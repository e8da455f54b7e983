#include "app/dm_revav.h"

#include <QApplication>

#include "config/version.h"
#include "payment/collect_payment.h"
#include "payment/pos_sc_process.h"
#include "payment/sk_bar_code.h"
#include "print/receipt_printer.h"
#include "sound/thread_sound.h"
#include "ui/sk_msg_box.h"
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
    std::string Print(const std::vector<std::string>& request,
                      const TReVavPara& settings) override {
        return PrintReceipt(request, settings);
    }
};

class MsgBoxMessages : public PaymentMessages {
public:
    explicit MsgBoxMessages(QWidget* parent) : parent_(parent) {}
    void ShowInfo(const std::string& text) override {
        SkMsgInfo(QString::fromStdString(text), parent_);
    }

private:
    QWidget* parent_;
};

}  // namespace

TDmReVav::TDmReVav(QObject* parent)
    : QObject(parent),
      steps_(std::make_shared<PayClientSteps>()),
      waiter_(std::make_shared<SleepingWaiter>()) {
    setObjectName("DmReVav");
}

TDmReVav::~TDmReVav() = default;

const char* TDmReVav::VersionText() {
    return kVersionText;
}

void TDmReVav::SetPaySteps(std::shared_ptr<PaySteps> steps) {
    steps_ = std::move(steps);
}

void TDmReVav::SetPollWaiter(std::shared_ptr<PollWaiter> waiter) {
    waiter_ = std::move(waiter);
}

bool TDmReVav::CollectPayment(const std::string& payType, const std::string& command,
                              const std::string& customerCode, std::string& amount,
                              std::string& orderNo) {
    if (collecting_) {
        WriteLog("收款进行中，忽略新的收款请求: " + command);
        return false;
    }
    collecting_ = true;
    QWidget* parent = dialogParent_ ? dialogParent_ : QApplication::activeWindow();
    DialogCommandRunner runner(parent, *steps_, *waiter_);
    SoundVoice voice;
    PrinterReceipt receipt;
    MsgBoxMessages messages(parent);
    const CollectEnv env{runner, voice, receipt, messages, SystemClock()};
    const bool collected =
        tillora::CollectPayment(ReVavPara, payType, command, customerCode, amount, orderNo, env);
    collecting_ = false;
    return collected;
}

int TDmReVav::ShowBarCodeDialog(const std::string& amount, QWidget* parent) {
    TfSkBarCode dialog(
        ReVavPara,
        [this](const std::string& payType, const std::string& command, const std::string& code,
               std::string& payAmount, std::string& orderNo) {
            return CollectPayment(payType, command, code, payAmount, orderNo);
        },
        parent ? parent : (dialogParent_ ? dialogParent_ : QApplication::activeWindow()));
    dialog.PayAmount = amount;
    return dialog.exec();
}

}  // namespace tillora
