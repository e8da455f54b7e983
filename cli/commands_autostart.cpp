#include "cli/commands_autostart.h"

#include <filesystem>
#include <iostream>

#include "cli/cli_command.h"
#include "util/app_path.h"
#include "util/autostart.h"
#include "util/file_path.h"

namespace tillora::cli {
namespace {

// The app beside this tillora-cli, with the tool's own extension (".exe"
// on Windows, none on Linux).
std::string AppBesideThisTool() {
    const std::filesystem::path self = FilePath(ExecutableFile());
    return PathText(self.parent_path() / FilePath(ProgramBaseName() + PathText(self.extension())));
}

}  // namespace

int RunAutostart(const std::vector<std::string>& args) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
        return UsageError("usage: autostart on|off");
    }
    const AutostartChange change = SetAutostart(args[0] == "on", AppBesideThisTool());
    if (change.status != "OK") {
        std::cerr << change.status << '\n';
        return kExitFailure;
    }
    PrintValue("autostart", args[0]);
    PrintValue("file", change.location);
    return kExitOk;
}

}  // namespace tillora::cli
