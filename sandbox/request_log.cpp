#include "sandbox/request_log.h"

#include <cstdio>
#include <iostream>
#include <mutex>
#include <regex>

#include "util/clock.h"

namespace tillora::sandbox {
namespace {

std::string Now() {
    const std::tm t = LocalTime(SystemClock().Now());
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

}  // namespace

void LogLine(const std::string& text) {
    static std::mutex mutex;
    // One request, one line: control characters from the peer cannot start another.
    std::string line = text;
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    std::lock_guard lock(mutex);
    std::cout << Now() << ' ' << line << std::endl;
}

void LogRequest(const std::string& service, const httplib::Request& request,
                const httplib::Response& response) {
    // A request signature in a path is as good as a password for that request.
    static const std::regex signature("/[0-9a-fA-F]{32}(/|$)");
    const std::string path = std::regex_replace(request.path, signature, "/<sign>$1");
    std::string outcome = response.get_header_value(kOutcomeHeader);
    if (outcome.empty()) outcome = std::to_string(response.status);
    LogLine(service + ' ' + request.remote_addr + ' ' + request.method + ' ' + path + ' ' +
            request.version + " -> " + outcome);
}

}  // namespace tillora::sandbox
