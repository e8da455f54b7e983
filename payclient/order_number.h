#pragma once

#include <string>

#include "util/clock.h"

namespace tillora {

// Orders of this system carry this prefix; the pay server then expects the
// "report=y" and "biz_no=1001" lines.
inline constexpr const char* kOrderPrefix = "ReVav-";

// "ReVav-" + user number + "-" + local time "YYYYMMDDHHMMSS". No two calls
// from one program folder, in any process, give the same stamp: the last one
// used is kept in OnlinePay/OrderNo.last under a lock, and a stamp not later
// than it steps to the second after it. Throws the message when that record
// cannot be kept.
std::string MakeOutTradeNo(const std::string& userId, const Clock& clock = SystemClock());

// True when the order number was made by MakeOutTradeNo (prefix compared exactly).
bool IsOwnOrderNo(const std::string& outTradeNo);

}  // namespace tillora
