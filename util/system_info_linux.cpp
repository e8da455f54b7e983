#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "util/system_info.h"

namespace tillora {

std::string GetComputerNameStr() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "Unkown";
    return name;
}

std::string GetProcessExeName(long pid) {
    if (pid <= 0) return {};
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink(proc + "/exe", ec);
    if (!ec) return exe.filename().string();
    // Other users' processes hide their exe link; their command name stays readable.
    std::ifstream comm(proc + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace tillora
