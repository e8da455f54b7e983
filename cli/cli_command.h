#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace tillora::cli {

// Exit codes shared by every subcommand.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailure = 1,
    kExitUsage = 2,
    kExitUnconfirmed = 3,
};

// One subcommand: its name, a one-line usage and its handler. The handler gets
// the words after the name, prints key=value lines on stdout and messages on
// stderr, and returns an ExitCode.
struct CliCommand {
    const char* name;
    const char* usage;
    int (*run)(const std::vector<std::string>& args);
};

// "--name value" options. Unknown names, a missing value or a missing required
// option give nullopt after printing the reason on stderr.
using Options = std::map<std::string, std::string>;
std::optional<Options> ParseOptions(const std::vector<std::string>& args,
                                    const std::vector<std::string>& required,
                                    const std::vector<std::string>& optional,
                                    const std::vector<std::string>& flags = {});

// Prints "key=value" on stdout as one line: line breaks in the value become
// a blank.
void PrintValue(const std::string& key, const std::string& value);

// Prints the message on stderr and returns kExitUsage.
int UsageError(const std::string& message);

// Loads the settings; on failure prints the status on stderr and as
// "status=..." and gives false.
bool LoadSettingsOrReport(Settings& settings);

}  // namespace tillora::cli
