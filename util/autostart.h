#pragma once

#include <string>

namespace tillora {

// Whether Tillora starts with the user's desktop session: the user's XDG
// autostart entry on Linux, the user's Run key on Windows.
struct AutostartChange {
    std::string status;    // "OK" or why not
    std::string location;  // the entry changed (file or registry value)
};

// Starts the program at `programPath` with the session (on) or no more
// (off). Off when it was off already is no error.
AutostartChange SetAutostart(bool on, const std::string& programPath);

// True when the user's entry is there and switched on.
bool AutostartOn();

}  // namespace tillora
