#include <filesystem>

#include "util/app_path.h"

namespace tillora {

char PathDelim() {
    return '/';
}

std::string ProgramBaseName() {
    return "tillora";
}

std::string ExecutableFile() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

std::string ExecutableFolder() {
    const std::string exe = ExecutableFile();
    std::error_code ec;
    if (exe.empty()) return std::filesystem::current_path(ec).string();
    return std::filesystem::path(exe).parent_path().string();
}

}  // namespace tillora
