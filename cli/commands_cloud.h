#pragma once

#include <string>
#include <vector>

namespace tillora::cli {

// update-check [--user-id N]: the start-up's update check in the program
// folder, with a console progress display; prints status= and downloaded=.
int RunUpdateCheck(const std::vector<std::string>& args);

}  // namespace tillora::cli
