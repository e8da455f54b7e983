#pragma once

#include <httplib.h>

#include <string>

namespace tillora::sandbox {

// Handlers put a short outcome ("paid", "refused: ...") into this response
// header; the request log prints it.
inline constexpr const char* kOutcomeHeader = "X-Sandbox-Outcome";

// Prints one line per handled request on stdout: time, service, peer,
// method, path (signatures in paths masked) and the outcome.
void LogRequest(const std::string& service, const httplib::Request& request,
                const httplib::Response& response);

// Prints a line of the sandbox itself (start-up, errors).
void LogLine(const std::string& text);

}  // namespace tillora::sandbox
