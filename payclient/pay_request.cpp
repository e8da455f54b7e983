/*
 * Assembles the text lines of a pay command and makes the time-based ids that queries, refunds and
 * cancels carry. The signature covers only the fields passed for signing, so the fixed lines and
 * the report pair stay outside it.
 */
#include "payclient/pay_request.h"

#include <chrono>
#include <cstdio>

namespace tillora {

std::vector<std::string> BuildPayLines(const std::string& command,
                                       const std::vector<PayField>& signedFields,
                                       const std::vector<PayField>& sentFields, bool report) {
    std::vector<std::string> lines = {"ActionCmd=" + command,
                                      "sign=" + SignPayRequest(signedFields), "xml=y"};
    for (const PayField& field : sentFields) lines.push_back(field.name + "=" + field.value);
    if (report) {
        lines.emplace_back("report=y");
        lines.emplace_back("biz_no=1001");
    }
    return lines;
}

std::string PayRequestId(const Clock& clock) {
    const auto now = clock.Now();
    const std::tm t = LocalTime(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    char id[64];
    // Seconds and milliseconds come from the same reading, and zero padding keeps the width fixed:
    // 9:05:07 and 42 ms end the id in "090507042".
    std::snprintf(id, sizeof id, "%04d%02d%02d%02d%02d%02d%03d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(ms));
    return id;
}

}  // namespace tillora
