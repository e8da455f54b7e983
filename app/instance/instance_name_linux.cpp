#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/instance/instance_name.h"

namespace tillora {

// The runtime folder belongs to one login session; without it the user id
// keeps users apart in the shared temporary folder.
std::string SessionChannelName(const std::string& title) {
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (runtimeDir && *runtimeDir && std::filesystem::is_directory(runtimeDir, ec)) {
        return (std::filesystem::path(runtimeDir) / title).string();
    }
    return title + "-" + std::to_string(getuid());
}

}  // namespace tillora
