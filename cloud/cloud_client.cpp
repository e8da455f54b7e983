/*
 * Asks the server for an update over a connection that the caller has already logged in through
 * Client(), and turns the outcome into the shorter result for callers.
 */
#include "cloud/cloud_client.h"

namespace tillora {

CloudClient::CloudClient(CloudServiceConfig config, UpdateTarget target,
                         UpdateDownloader& downloader, SocketConnector connector,
                         FillerDigits filler)
    : client_(std::move(config), std::move(target), downloader, std::move(connector),
              std::move(filler)) {}

UpdateCheckResult CloudClient::RunUpdateCheck(long accountNo, std::uint32_t color,
                                              const std::string& version,
                                              const std::string& productCode) {
    UpdateCheckOutcome outcome = client_.CheckUpdate(true, accountNo, color, version, productCode);
    // A package that arrived but was refused leaves httpFailed false, so it is not fetched twice.
    // The second outcome replaces the first one whole, flags included.
    if (outcome.status != "OK" && outcome.httpFailed) {
        outcome = client_.CheckUpdate(false, accountNo, color, version, productCode);
    }
    return {outcome.status, outcome.downloaded, outcome.installFailed};
}

}  // namespace tillora
