#pragma once

#include <string>

#include "util/clock.h"

namespace tillora {

// Orders of this system carry this prefix; the pay server then expects the
// "report=y" and "biz_no=1001" lines.
inline constexpr const char* kOrderPrefix = "ReVav-";

// "ReVav-" + user number + "-" + local time "YYYYMMDDHHMMSS".
std::string MakeOutTradeNo(const std::string& userId, const Clock& clock = SystemClock());

// True when the order number was made by MakeOutTradeNo (prefix compared exactly).
bool IsOwnOrderNo(const std::string& outTradeNo);

}  // namespace tillora
