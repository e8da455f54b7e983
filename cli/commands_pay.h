#pragma once

#include <string>
#include <vector>

namespace tillora::cli {

// Pay server and account subcommands; they read the settings and services.ini
// of the program folder.
int RunBarcode(const std::vector<std::string>& args);
int RunQuery(const std::vector<std::string>& args);
int RunRefund(const std::vector<std::string>& args);
int RunCancel(const std::vector<std::string>& args);
int RunLogin(const std::vector<std::string>& args);

}  // namespace tillora::cli
