#include "app/dm_revav.h"
#include "cloud/program_update.h"
#include "cloud/update_job.h"
#include "cloud/yun_update_dialogs.h"
#include "config/service_config.h"
#include "util/app_path.h"

namespace tillora {

UpdateCheckResult TDmReVav::CheckProgramUpdate(std::uint32_t color, const std::string& userNo) {
    const CloudServiceConfig config = CurrentServiceConfig().config.cloud;
    // The update replaces the program that runs, wherever the program folder is.
    const UpdateTarget target{GetAppPath(), ExecutableFile()};
    YunFormDownloader downloader(MakeUpdateJobSettings(config, target.appDir, target.programFile));
    ProgramUpdateCheck check(config, target, VersionText(), downloader);
    return check.CheckProgramUpdate(color, userNo);
}

}  // namespace tillora
