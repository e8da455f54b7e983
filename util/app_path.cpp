#include "util/app_path.h"

#include <filesystem>
#include <mutex>

#include "util/file_path.h"

namespace tillora {

// The program folder without --app-dir: the executable's folder, or the
// user's data folder for an installed program. Per platform.
std::string DefaultAppFolder();

namespace {
std::mutex g_mutex;
std::string g_appPath;
}  // namespace

std::string AddPathDelim(const std::string& path) {
    const auto first = path.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = path.find_last_not_of(' ');
    std::string out = path.substr(first, last - first + 1);
    // Windows takes "/" as a delimiter too: "C:/desk/" is already a folder.
    if (out.back() != PathDelim() && out.back() != '/') out += PathDelim();
    return out;
}

void SetAppPath(const std::string& dir) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(FilePath(dir), ec);
    std::lock_guard lock(g_mutex);
    g_appPath = AddPathDelim(ec ? dir : PathText(absolute));
}

std::string GetAppPath() {
    std::lock_guard lock(g_mutex);
    if (g_appPath.empty()) g_appPath = AddPathDelim(DefaultAppFolder());
    return g_appPath;
}

}  // namespace tillora
