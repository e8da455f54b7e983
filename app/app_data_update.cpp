#include "app/app_data.h"
#include "cloud/program_update.h"
#include "cloud/update_dialogs.h"
#include "cloud/update_job.h"
#include "config/service_config.h"
#include "util/app_path.h"

namespace tillora {

UpdateCheckResult AppData::CheckProgramUpdate(std::uint32_t color, const std::string& userNo) {
    const CloudServiceConfig config = CurrentServiceConfig().config.cloud;
    // The update replaces the program that runs, wherever the program folder is.
    const UpdateTarget target{GetAppPath(), ExecutableFile()};
    ProgressDialogDownloader downloader(
        MakeUpdateJobSettings(config, target.appDir, target.programFile));
    ProgramUpdateCheck check(config, target, VersionText(), downloader);
    return check.CheckProgramUpdate(color, userNo);
}

}  // namespace tillora
