#pragma once

#include <string>
#include <vector>

namespace tillora::cli {

// window Fm_restore|Fm_minsize: restores or minimises the running Tillora.
int RunWindow(const std::vector<std::string>& args);

}  // namespace tillora::cli
