#include <cstdlib>
#include <filesystem>

#include "util/app_path.h"
#include "util/file_path.h"

namespace tillora {
namespace {
namespace fs = std::filesystem;

fs::path ExecutableFolder() {
    std::error_code ec;
    const auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

// $XDG_DATA_HOME/tillora, by default ~/.local/share/tillora; empty without a home.
fs::path UserDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && fs::path(dataHome).is_absolute()) return fs::path(dataHome) / "tillora";
    const char* home = std::getenv("HOME");
    if (home && fs::path(home).is_absolute()) {
        return fs::path(home) / ".local" / "share" / "tillora";
    }
    return {};
}

}  // namespace

char PathDelim() {
    return '/';
}

std::string ProgramBaseName() {
    return "tillora";
}

std::string ExecutableFile() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).string();
}

// An installed program runs from PREFIX/bin beside PREFIX/share/tillora, which
// holds its read-only files; it keeps its writable folder in the user's data
// folder and finds there a copy of each shipped voice file the user has not
// replaced. Anywhere else (a build tree, a copied folder) the executable's
// folder is the program folder.
std::string DefaultAppFolder() {
    const fs::path exe = ExecutableFolder();
    const fs::path shared = exe.parent_path() / "share" / "tillora";
    std::error_code ec;
    if (exe.filename() != "bin" || !fs::is_directory(shared, ec)) return exe.string();
    const fs::path data = UserDataFolder();
    if (data.empty()) return exe.string();
    fs::create_directories(data, ec);
    if (fs::is_directory(shared / "sound", ec)) CopyMissingFiles(shared / "sound", data / "sound");
    return data.string();
}

}  // namespace tillora
