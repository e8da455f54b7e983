/*
 * Prepares a payment command, shows its progress text, executes it and finishes it, all on the
 * calling thread, so the caller gets its answer after the command has ended.
 */
#include "payment/command_runner.h"

namespace tillora {

std::string HeadlessCommandRunner::RunPaymentCommand(
    const std::string& payType, const std::string& command, const PayEndpoints& urls,
    const PaymentRecord& record, std::string& amount, std::string& receivedAmount,
    std::string& orderNo, std::string& info) {
    PaymentCommand work = PreparePayCommand(payType, command, urls, record, amount, orderNo);
    host_.ShowProgress(work.ProgressText);
    ExecutePayCommand(work, steps_, waiter_, host_);
    return FinishPayCommand(work, amount, receivedAmount, orderNo, info);
}

}  // namespace tillora
