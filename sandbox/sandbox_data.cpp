/*
 * Fills the shared SandboxData step by step and returns the first error. The folder must come
 * first, because the config, the TLS files and orders.db live in it; an existing folder is no
 * error.
 */
#include "sandbox/sandbox_data.h"

#include <filesystem>

namespace tillora::sandbox {

std::string OpenSandboxData(const SandboxOptions& options, SandboxData& data) {
    data.options = options;
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) return "cannot create " + options.dataDir + ": " + ec.message();
    ConfigLoad config = LoadSandboxConfig(options.dataDir, options.accounts);
    if (config.status != "OK") return config.status;
    data.config = std::move(config.config);
    const std::string tls = EnsureTlsFiles(options.dataDir, data.tls);
    if (tls != "OK") return tls;
    return data.orders.Open((std::filesystem::path(options.dataDir) / "orders.db").string());
}

}  // namespace tillora::sandbox
