#pragma once

#include <cstdint>
#include <string>

#include "cloud/base_yun_client.h"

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
class TYunClient {
public:
    TYunClient(CloudServiceConfig config, UpdateTarget target, UpdateDownloader& downloader,
               SocketConnector connector = TcpConnector(),
               FillerDigits filler = RandomFillerDigits());

    TBaseYunClient& Client() { return client_; }

    UpdateCheckResult RunUpdateCheck(long accountNo, std::uint32_t color,
                                     const std::string& version, const std::string& productCode);

private:
    TBaseYunClient client_;
};

}  // namespace tillora
