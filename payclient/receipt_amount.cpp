#include "payclient/receipt_amount.h"

#include "util/amount_text.h"

namespace tillora {

std::string NormaliseReceiptAmount(const std::string& received, const std::string& orderAmount) {
    const auto cents = ParseSignedAmountCents(received);
    if (!cents || *cents <= 0) return orderAmount;  // not an amount counts as 0.00
    return received;
}

}  // namespace tillora
