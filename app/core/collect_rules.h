#pragma once

#include <optional>
#include <string>

#include "settings/settings.h"

namespace tillora {

// The collect operation of the data module (AppData::CollectPayment with
// the command "AliBarcodePay" and no order number), as the amount and hook
// rules call it. True when the payment succeeded; it shows its own failures.
class PaymentCollector {
public:
    virtual ~PaymentCollector() = default;
    virtual bool CollectPayment(const std::string& payType, const std::string& code,
                                const std::string& amount) = 0;
};

// The fixed amount (SpSkAmt) when the amount source is "G" and it is a
// number above 0.
std::optional<std::string> FixedAmount(const Settings& para);

// Collects `amount` at once with a code scanned before: "OK" when paid;
// empty for a code that is no payment code or a refused payment; an escaped
// error's text otherwise.
std::string CollectWithCode(PaymentCollector& collector, const Settings& para,
                            const std::string& code, const std::string& amount);

}  // namespace tillora
