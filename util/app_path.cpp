#include "util/app_path.h"

#include <filesystem>
#include <mutex>

namespace tillora {

// The program folder without --app-dir: the executable's folder, or the
// user's data folder for an installed program. Per platform.
std::string DefaultAppFolder();

namespace {
std::mutex g_mutex;
std::string g_appPath;

// UTF-8 on every platform; path::string() is the system code page on Windows.
std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

}  // namespace

std::string AddPathDelim(const std::string& path) {
    const auto first = path.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = path.find_last_not_of(' ');
    std::string out = path.substr(first, last - first + 1);
    if (out.back() != PathDelim()) out += PathDelim();
    return out;
}

void SetAppPath(const std::string& dir) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(std::u8string(dir.begin(), dir.end()), ec);
    std::lock_guard lock(g_mutex);
    g_appPath = AddPathDelim(ec ? dir : Utf8Path(absolute));
}

std::string GetAppPath() {
    std::lock_guard lock(g_mutex);
    if (g_appPath.empty()) g_appPath = AddPathDelim(DefaultAppFolder());
    return g_appPath;
}

}  // namespace tillora
