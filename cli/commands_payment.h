#pragma once

#include <string>
#include <vector>

namespace tillora::cli {

// The collect operation without windows, as the desk and the bill list run
// it: a whole barcode payment with polling, voice and receipt; a bill check;
// a refund. They read the settings and services.ini of the program folder.
int RunPay(const std::vector<std::string>& args);
int RunCheck(const std::vector<std::string>& args);
// "refund --order TRADE_NO --amount A --kind W|A"; the single-request form
// with --trade-no and --pay-type goes to RunRefund.
int RunCollectRefund(const std::vector<std::string>& args);

}  // namespace tillora::cli
