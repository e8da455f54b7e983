#pragma once

#include <string>

#include "config/service_config.h"

namespace tillora::sandbox {

// The cloud stand-in's constants of one data folder, kept in DATA/cloud.ini,
// and its Ed25519 package-signing key in DATA/cloud_update_key.pem. The first
// start creates both with fresh random values (the app learns them from the
// written services.ini).
struct CloudSandboxConfig {
    CloudServiceConfig shared;  // the constants client and server share
    std::string signingKeyPem;
};

struct CloudConfigLoad {
    CloudSandboxConfig config;
    std::string status;  // "OK" or the error
};

CloudConfigLoad LoadCloudSandboxConfig(const std::string& dataDir);

}  // namespace tillora::sandbox
