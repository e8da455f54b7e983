/*
 * Switches the user's autostart entry on by writing a desktop file and off by deleting it.
 * RunAutostart checks the word, asks UserAutostartFile for the place and, for "on", writes the
 * text AutostartEntry builds around the app's path. Stdout gets its lines only after the change
 * succeeded.
 */
#include "cli/commands_autostart.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "cli/cli_command.h"
#include "util/file_write.h"

namespace tillora::cli {
namespace {
namespace fs = std::filesystem;

// $XDG_CONFIG_HOME/autostart/tillora.desktop, by default under ~/.config. The
// package's own entry in /etc/xdg/autostart is hidden; this one, of the same
// name, overrides it for the user.
fs::path UserAutostartFile() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    fs::path folder;
    // A relative path counts as unset, as the XDG base directory rules ask; otherwise the entry
    // would depend on the folder the tool was started in. HOME is held to the same test.
    if (configHome && fs::path(configHome).is_absolute()) {
        folder = configHome;
    } else if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute()) {
        folder = fs::path(home) / ".config";
    } else {
        // The empty path tells RunAutostart that there is no place for the entry.
        return {};
    }
    return folder / "autostart" / "tillora.desktop";
}

// An Exec argument in double quotes, with the characters the desktop entry
// format reserves escaped.
std::string QuotedExecArgument(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // The backslash goes before the reserved character, so /opt/a$b becomes "/opt/a\$b",
        // quotes included. Blanks need no escape inside the quotes.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The app beside this tillora-cli.
std::string AutostartEntry() {
    std::error_code ec;
    // The link names the running executable itself, so the result does not depend on PATH or the
    // working folder.
    const fs::path app = fs::read_symlink("/proc/self/exe", ec).parent_path() / "tillora";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tillora\n"
           "Comment=Cash desk payment assistant\n"
           "Exec=" +
           QuotedExecArgument(app.string()) +
           "\n"
           "Icon=tillora\n"
           "Terminal=false\n"
           "Hidden=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

}  // namespace

int RunAutostart(const std::vector<std::string>& args) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
        return UsageError("usage: autostart on|off");
    }
    const fs::path file = UserAutostartFile();
    if (file.empty()) {
        std::cerr << "autostart: no home folder (HOME or XDG_CONFIG_HOME)\n";
        return kExitFailure;
    }
    std::error_code ec;
    if (args[0] == "off") {
        // A file that is not there sets no error, so "off" can be repeated and still succeeds.
        fs::remove(file, ec);
        if (ec) {
            std::cerr << "autostart: cannot remove " << file.string() << ": " << ec.message()
                      << '\n';
            return kExitFailure;
        }
    } else {
        // ec is not looked at after this call; the status of the write below decides the outcome.
        fs::create_directories(file.parent_path(), ec);
        const std::string status = WriteFileDurably(file.string(), AutostartEntry());
        if (status != "OK") {
            std::cerr << status << '\n';
            return kExitFailure;
        }
    }
    PrintValue("autostart", args[0]);
    PrintValue("file", file.string());
    return kExitOk;
}

}  // namespace tillora::cli
