#pragma once

#include <string>
#include <vector>

#include "payment/collect_outcome.h"
#include "payment/command_runner.h"
#include "settings/settings.h"
#include "util/clock.h"

namespace tillora {

// The follow-up steps of a collection, behind small seams so the rules can be
// tested with fakes.
class PaymentVoice {
public:
    virtual ~PaymentVoice() = default;
    virtual void Announce(const std::string& amount, const std::string& key) = 0;
};

class PaymentReceipt {
public:
    virtual ~PaymentReceipt() = default;
    // "OK" or the printer's message.
    virtual std::string Print(const std::vector<std::string>& request,
                              const Settings& settings) = 0;
};

class PaymentMessages {
public:
    virtual ~PaymentMessages() = default;
    virtual void ShowInfo(const std::string& text) = 0;
    // Something went wrong beside a payment that is paid all the same (voice,
    // receipt, record, reported amounts). Shown like information by default.
    virtual void ShowWarning(const std::string& text) { ShowInfo(text); }
    // How a barcode collection ended, told before any message about it so a
    // screen can show it while the message waits for the cashier.
    virtual void ShowOutcome(const CollectOutcome& outcome) { (void)outcome; }
};

struct CollectEnv {
    PaymentCommandRunner& runner;
    PaymentVoice& voice;
    PaymentReceipt& receipt;
    PaymentMessages& messages;
    const Clock& clock;
};

// The transaction record of a collection for the settings and the customer code.
PaymentRecord MakeCollectTranPara(const Settings& settings, const std::string& customerCode,
                                  const std::string& outTradeNo);

// Kind of the collection: the code's kind; for "ClearPay" without a code the
// last letter of the pay type ("W" 0, "A" 1).
int CollectKind(const std::string& payType, const std::string& command,
                const std::string& customerCode);

// One collection: fresh order number, endpoint table and record, the command
// through the runner, then voice and receipt as the settings ask. A failure's
// message (unless empty) goes to `messages`; answers false then. Once the
// command succeeded the answer is true whatever follows: a voice or receipt
// failure, like the runner's own warning, goes to `messages` as a warning.
// `amount` and `orderNo` change only on success of the command. While another
// collection runs nothing is done and the answer is false. A barcode
// collection ("AliBarcodePay") tells its ending to `messages` first; an
// unconfirmed one is shown with its amount, order number and where to follow
// it up.
bool CollectPayment(const Settings& settings, const std::string& payType,
                    const std::string& command, const std::string& customerCode,
                    std::string& amount, std::string& orderNo, const CollectEnv& env);

}  // namespace tillora
