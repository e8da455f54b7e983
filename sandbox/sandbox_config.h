#pragma once

#include <string>
#include <vector>

#include "sandbox/sandbox_options.h"

namespace tillora::sandbox {

// Keys and demo accounts of one sandbox data folder, kept in
// DATA/sandbox.ini. The first start creates the file with fresh random keys
// (the app learns them from the written services.ini) and two demo accounts.
struct SandboxConfig {
    std::string paySignKey;     // 32 hex digits, mixed case
    std::string accountApiKey;  // 28 hex digits, mixed case
    std::vector<DemoAccount> accounts;

    // The password of a user (user numbers compare without case); empty when unknown.
    const DemoAccount* FindAccount(const std::string& userId) const;
};

struct ConfigLoad {
    SandboxConfig config;
    std::string status;  // "OK" or the error
};

// Reads or creates DATA/sandbox.ini; `extraAccounts` are added for this run
// (an existing user gets the given password).
ConfigLoad LoadSandboxConfig(const std::string& dataDir,
                             const std::vector<DemoAccount>& extraAccounts);

}  // namespace tillora::sandbox
