#pragma once

#include <string>
#include <vector>

namespace tillora::cli {

// autostart on|off: starts Tillora with the user's desktop session or not,
// through the user's XDG autostart entry on Linux, the user's Run entry in
// the registry on Windows. Per platform.
int RunAutostart(const std::vector<std::string>& args);

}  // namespace tillora::cli
