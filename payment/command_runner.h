#pragma once

#include <string>

#include "payclient/pay_url.h"
#include "payment/payment_command.h"
#include "payment/payment_record.h"

namespace tillora {

// RunPaymentCommand: runs one command ("AliBarcodePay", "CheckPay",
// "ClearPay") and answers "OK" or the failure message. On success amount,
// received amount, order number and info hold the command's outputs; on
// failure they are unchanged. The window version shows the progress dialog;
// HeadlessCommandRunner runs on the calling thread.
class PaymentCommandRunner {
public:
    virtual ~PaymentCommandRunner() = default;
    virtual std::string RunPaymentCommand(const std::string& payType, const std::string& command,
                                          const PayEndpoints& urls, const PaymentRecord& record,
                                          std::string& amount, std::string& receivedAmount,
                                          std::string& orderNo, std::string& info) = 0;
};

class HeadlessCommandRunner : public PaymentCommandRunner {
public:
    HeadlessCommandRunner(PaySteps& steps, PollWaiter& waiter, PayCommandHost& host)
        : steps_(steps), waiter_(waiter), host_(host) {}

    std::string RunPaymentCommand(const std::string& payType, const std::string& command,
                                  const PayEndpoints& urls, const PaymentRecord& record,
                                  std::string& amount, std::string& receivedAmount,
                                  std::string& orderNo, std::string& info) override;

private:
    PaySteps& steps_;
    PollWaiter& waiter_;
    PayCommandHost& host_;
};

}  // namespace tillora
