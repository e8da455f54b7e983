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
// than it, or than one an open marker or today's journal holds, steps to the
// second after it. A saved stamp more than 60 s ahead of the clock that
// nothing holds any more is let go (logged): the numbers come back to the
// clock. Throws the message when the record cannot be kept or the stamp
// would run more than a year ahead of the clock.
std::string MakeOutTradeNo(const std::string& userId, const Clock& clock = SystemClock());

// True when the order number was made by MakeOutTradeNo (prefix compared exactly).
bool IsOwnOrderNo(const std::string& outTradeNo);

}  // namespace tillora
