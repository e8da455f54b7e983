/*
 * Runs one complete update check, from connecting to disconnecting, and returns standard
 * exceptions as a status text instead of letting them out.
 */
#include "cloud/program_update.h"

#include "cloud/update_job.h"
#include "util/number_text.h"

namespace tillora {

ProgramUpdateCheck::ProgramUpdateCheck(CloudServiceConfig config, UpdateTarget target,
                                       std::string versionText, UpdateDownloader& downloader,
                                       SocketConnector connector)
    : config_(std::move(config)),
      target_(std::move(target)),
      versionText_(std::move(versionText)),
      downloader_(downloader),
      connector_(std::move(connector)) {}

long ProgramUpdateCheck::AccountNumber(const std::string& userNo) const {
    // The check comes first because stol throws on text that is not a number. A user number "17"
    // gives 17; "abc" falls through to the default account, and to 0 if that is no whole number
    // either.
    if (IsIntStr(userNo)) return std::stol(userNo);
    if (IsIntStr(config_.defaultAccountNo)) return std::stol(config_.defaultAccountNo);
    return 0;
}

UpdateCheckResult ProgramUpdateCheck::CheckProgramUpdate(std::uint32_t color,
                                                         const std::string& userNo) {
    try {
        // The client gets copies of the settings and the connector, so this object can run another
        // check; only the downloader is shared.
        CloudClient yun(config_, target_, downloader_, connector_);
        const std::string connected = yun.Client().ConnectAndLogin(config_.host, config_.port);
        if (connected != "OK") return {"连接到服务器失败(" + connected + ")", false};
        UpdateCheckResult result =
            yun.RunUpdateCheck(AccountNumber(userNo), color, versionText_, kProductCode);
        yun.Client().Disconnect();
        return result;
    } catch (const std::exception& e) {
        return {UpdateErrorText(e.what()), false};
    }
}

}  // namespace tillora
