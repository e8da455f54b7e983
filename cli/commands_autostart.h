#pragma once

#include <string>
#include <vector>

namespace tillora::cli {

// autostart on|off: starts Tillora with the user's desktop session or not,
// through the user's XDG autostart entry.
int RunAutostart(const std::vector<std::string>& args);

}  // namespace tillora::cli
