#include "payclient/order_number.h"

#include <cstdio>

namespace tillora {

std::string MakeOutTradeNo(const std::string& userId, const Clock& clock) {
    const std::tm t = LocalTime(clock.Now());
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return std::string(kOrderPrefix) + userId + "-" + stamp;
}

bool IsOwnOrderNo(const std::string& outTradeNo) {
    return outTradeNo.rfind(kOrderPrefix, 0) == 0;
}

}  // namespace tillora
