/*
 * Declares handlers that take the words after their subcommand's name and return an ExitCode.
 */
#pragma once

#include <string>
#include <vector>

namespace tillora::cli {

int RunMoneyCn(const std::vector<std::string>& args);
int RunVersion(const std::vector<std::string>& args);
int RunSettings(const std::vector<std::string>& args);

}  // namespace tillora::cli
