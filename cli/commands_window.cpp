/*
 * Passes a restore or minimise command to the running program, which it addresses by kAppTitle,
 * and reports whether it was sent.
 */
#include "cli/commands_window.h"

#include <iostream>

#include "app/instance/instance_channel.h"
#include "cli/cli_command.h"
#include "util/text_utils.h"

namespace tillora::cli {

int RunWindow(const std::vector<std::string>& args) {
    // The size is tested first, so args[0] exists. Case is ignored here, but the word is sent as
    // typed.
    if (args.size() != 1 ||
        (!SameTextNoCase(args[0], kMainCmdRestore) && !SameTextNoCase(args[0], kMainCmdMinimise))) {
        return UsageError("window Fm_restore|Fm_minsize");
    }
    const std::string sent = SendMainCmd(kAppTitle, args[0]);
    if (sent != "OK") {
        std::cerr << sent << '\n';
        return kExitFailure;
    }
    PrintValue("sent", args[0]);
    return kExitOk;
}

}  // namespace tillora::cli
