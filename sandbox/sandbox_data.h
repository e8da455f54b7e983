#pragma once

#include <mutex>
#include <string>

#include "sandbox/order_store.h"
#include "sandbox/sandbox_config.h"
#include "sandbox/sandbox_options.h"
#include "sandbox/sandbox_tls.h"

namespace tillora::sandbox {

// What the services share: the data folder's keys, accounts, TLS files and
// the order store with the lock that every handler holds while it uses it.
struct SandboxData {
    SandboxOptions options;
    SandboxConfig config;
    TlsFiles tls;
    OrderStore orders;
    std::mutex ordersMutex;
};

// Creates the data folder on first start and opens everything in it.
// "OK" or the error.
std::string OpenSandboxData(const SandboxOptions& options, SandboxData& data);

}  // namespace tillora::sandbox
