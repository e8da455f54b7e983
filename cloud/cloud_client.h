#pragma once

#include <cstdint>
#include <string>

#include "cloud/cloud_connection.h"

namespace tillora {

struct UpdateCheckResult {
    std::string status;  // "OK" or the message
    bool downloaded = false;
    // The update arrived but could not be installed (status says why); the
    // program as it was goes on.
    bool installFailed = false;
};

// Owns one cloud client and runs the update query with its HTTP fallback:
// an HTTP download that brought no package is retried once over the
// connection.
class CloudClient {
public:
    CloudClient(CloudServiceConfig config, UpdateTarget target, UpdateDownloader& downloader,
                SocketConnector connector = TcpConnector(),
                FillerDigits filler = RandomFillerDigits());

    CloudConnection& Client() { return client_; }

    UpdateCheckResult RunUpdateCheck(long accountNo, std::uint32_t color,
                                     const std::string& version, const std::string& productCode);

private:
    CloudConnection client_;
};

}  // namespace tillora
