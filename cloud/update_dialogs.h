#pragma once

#include <cstdint>
#include <string>

#include "cloud/program_update.h"
#include "cloud/update_job.h"

class QWidget;

namespace tillora {

// The app's downloader: shows the download dialog modally on the UI thread,
// also when the update check calls it from a worker thread.
class ProgressDialogDownloader : public UpdateDownloader {
public:
    ProgressDialogDownloader(UpdateJobSettings settings, QWidget* parent = nullptr);
    std::string Run(const UpdateDownloadRequest& request) override;

private:
    std::string RunDialog(const UpdateDownloadRequest& request);

    UpdateJobSettings settings_;
    QWidget* parent_;
};

// Runs the update check on a worker thread while the UI thread keeps
// processing events (user input only in the download dialog); returns when
// the check has ended. Call on the UI thread.
UpdateCheckResult CheckProgramUpdateOffUiThread(ProgramUpdateCheck& check, std::uint32_t color,
                                                const std::string& userNo);

}  // namespace tillora
