#include <filesystem>

#include "util/app_path.h"

namespace tillora {

char PathDelim() {
    return '/';
}

std::string ProgramBaseName() {
    return "tillora";
}

std::string ExecutableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

}  // namespace tillora
