/*
 * Decides which amount and pay type a collection uses, then reduces its result to a short text.
 */
#include "app/core/collect_rules.h"

#include <exception>

#include "app/core/amount_value.h"
#include "payment/payment_code.h"

namespace tillora {

std::optional<std::string> FixedAmount(const Settings& para) {
    if (para.SpyLdType == "G" && AmountValue(para.SpSkAmt) > 0) return para.SpSkAmt;
    return std::nullopt;
}

std::string CollectWithCode(PaymentCollector& collector, const Settings& para,
                            const std::string& code, const std::string& amount) {
    const int kind = ClassifyPaymentCode(code);
    if (kind == kCodeUnknown) return {};
    // An exception ends here and comes back as text. A plain refusal gives an empty text, because
    // the collector has already shown its own failure.
    try {
        std::string payType;
        PayTypeForChannel(kind, para.NetPay, payType);
        return collector.CollectPayment(payType, code, amount) ? "OK" : "";
    } catch (const std::exception& error) {
        return error.what();
    }
}

}  // namespace tillora
