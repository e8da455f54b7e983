#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sandbox/sandbox_data.h"

namespace tillora::sandbox {

// The form of one pay request, by field name (values decoded, UTF-8).
using PayForm = std::map<std::string, std::string>;

// The answer to one pay command, before it becomes a Zazavu document.
struct PayAnswer {
    bool handled = false;  // ResultCode 1; false: refused with `message`
    std::string message;
    std::vector<std::pair<std::string, std::string>> values;  // children of ResultVal
    std::string outcome;                                      // for the request log
    int delayMs = 0;                                          // answer this much later
};

// The Zazavu XML document (UTF-8) of an answer.
std::string ZazavuXml(const PayAnswer& answer);

// Runs ActionCmd BarCode, Query2, Refund2 or Cancel2 for the endpoint
// `service` ("A", "W", "D", "L", "S"): checks the signature with the shared
// key, then works on the order store under its lock.
PayAnswer RunPayCommand(SandboxData& data, const std::string& service, const PayForm& form);

}  // namespace tillora::sandbox
