#pragma once

#include <string>

namespace tillora {

// The received amount as the operations report it: a text that is not a
// plain decimal amount, zero or negative becomes the order amount.
std::string NormaliseReceiptAmount(const std::string& received, const std::string& orderAmount);

}  // namespace tillora
