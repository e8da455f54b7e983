#pragma once

#include <string>

#include "util/clock.h"

namespace tillora {

// Appends "YYYY-MM-DD HH:MM:SS-message" + CR LF to log/YYYYMMDD.txt in the
// program folder (UTF-8). The file is opened and closed for every line.
// Throws std::ios_base::failure when the line cannot be appended.
void WriteLog(const std::string& message, const Clock& clock = SystemClock());

// WriteLog for callers a failure must not stop (worker threads, event
// handlers, recovery rounds): false when the line could not be written.
bool TryWriteLog(const std::string& message, const Clock& clock = SystemClock()) noexcept;

}  // namespace tillora
