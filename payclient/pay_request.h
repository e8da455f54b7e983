#pragma once

#include <string>
#include <vector>

#include "payclient/pay_sign.h"
#include "util/clock.h"

namespace tillora {

// Request lines of one pay command: "ActionCmd=", "sign=" (over the signed
// fields), "xml=y", the sent fields in order, then "report=y" and
// "biz_no=1001" when `report` is set.
std::vector<std::string> BuildPayLines(const std::string& command,
                                       const std::vector<PayField>& signedFields,
                                       const std::vector<PayField>& sentFields, bool report);

// Fresh request id: local time "YYYYMMDDHHMMSSZZZ" (17 digits).
std::string PayRequestId(const Clock& clock);

}  // namespace tillora
