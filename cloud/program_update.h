#pragma once

#include <cstdint>
#include <string>

#include "cloud/cloud_client.h"

namespace tillora {

// Product code sent with the update query.
inline constexpr const char* kProductCode = "QvReVav";

// The download dialog's background where no window system supplies the
// tooltip colour (Windows' default COLOR_INFOBK).
inline constexpr std::uint32_t kTooltipBackground = 0xFFFFE1;

// The start-up's update check: connect and log in to the cloud server, ask
// for a newer version and let the downloader fetch and install it. The data
// module's CheckProgramUpdate is this class; it blocks, so callers with a
// window run it off the UI thread.
class ProgramUpdateCheck {
public:
    ProgramUpdateCheck(CloudServiceConfig config, UpdateTarget target, std::string versionText,
                       UpdateDownloader& downloader, SocketConnector connector = TcpConnector());

    // `color` is the download dialog's background (0xRRGGBB); `userNo` the
    // stored user number, replaced by the default account number unless it
    // is a whole number.
    UpdateCheckResult CheckProgramUpdate(std::uint32_t color, const std::string& userNo);

    long AccountNumber(const std::string& userNo) const;

private:
    CloudServiceConfig config_;
    UpdateTarget target_;
    std::string versionText_;
    UpdateDownloader& downloader_;
    SocketConnector connector_;
};

}  // namespace tillora
