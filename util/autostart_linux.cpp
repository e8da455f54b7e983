/*
 * Switches the user's desktop autostart entry on and off by writing or deleting one file.
 * UserAutostartFile picks the path for both SetAutostart and AutostartOn, and an empty path means
 * no usable folder. The file is the only stored state, so AutostartOn reads it anew on each call.
 */
#include <cstdlib>
#include <filesystem>

#include "util/autostart.h"
#include "util/file_read.h"
#include "util/file_write.h"

namespace tillora {
namespace {
namespace fs = std::filesystem;

// $XDG_CONFIG_HOME/autostart/tillora.desktop, by default under ~/.config. The
// package's own entry in /etc/xdg/autostart is hidden; this one, of the same
// name, overrides it for the user.
fs::path UserAutostartFile() {
    // Relative values are passed over, since they would depend on the working directory.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    fs::path folder;
    if (configHome && fs::path(configHome).is_absolute()) {
        folder = configHome;
    } else if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute()) {
        folder = fs::path(home) / ".config";
    } else {
        return {};
    }
    return folder / "autostart" / "tillora.desktop";
}

// An Exec argument in double quotes, with the characters the desktop entry
// format reserves escaped.
std::string QuotedExecArgument(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // a$b comes out as "a\$b", quotes included.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string AutostartEntry(const std::string& programPath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tillora\n"
           "Comment=Cash desk payment assistant\n"
           "Exec=" +
           QuotedExecArgument(programPath) +
           "\n"
           "Icon=tillora\n"
           "Terminal=false\n"
           "Hidden=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

}  // namespace

AutostartChange SetAutostart(bool on, const std::string& programPath) {
    const fs::path file = UserAutostartFile();
    if (file.empty()) return {"autostart: no home folder (HOME or XDG_CONFIG_HOME)", ""};
    std::error_code ec;
    if (!on) {
        // remove() reports no error for a file that is not there, so switching off twice still
        // gives OK.
        fs::remove(file, ec);
        if (ec)
            return {"autostart: cannot remove " + file.string() + ": " + ec.message(),
                    file.string()};
        return {"OK", file.string()};
    }
    // The write below needs the folder, which may not exist yet for this user.
    fs::create_directories(file.parent_path(), ec);
    return {WriteFileDurably(file.string(), AutostartEntry(programPath)), file.string()};
}

bool AutostartOn() {
    const fs::path file = UserAutostartFile();
    std::string entry;
    std::string error;
    if (file.empty() || !ReadFileBytes(file.string(), entry, error)) return false;
    // The leading line break ties the match to the start of a line. An entry with neither line
    // counts as on.
    return entry.find("\nHidden=true") == std::string::npos &&
           entry.find("\nX-GNOME-Autostart-enabled=false") == std::string::npos;
}

}  // namespace tillora
