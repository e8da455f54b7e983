#pragma once

#include <cstdint>
#include <string>

#include "sandbox/cloud_config.h"

namespace tillora::sandbox {

// What the cloud stand-in offers to an update query.
struct CloudOffer {
    enum class Mode { kNone, kSocket, kHttp };
    Mode mode = Mode::kNone;
    std::string package;  // signed package bytes (empty with kNone)
    std::string httpUrl;  // where kHttp points the client
};

// One client connection: opening, login with challenge, then update queries
// until the client leaves. Blocks; logs one line per step (never a key).
void ServeCloudSession(int fd, const std::string& peer, const CloudSandboxConfig& config,
                       const CloudOffer& offer);

}  // namespace tillora::sandbox
