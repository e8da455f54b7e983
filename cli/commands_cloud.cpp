/*
 * Runs the program's update check from the console. RunUpdateCheck settles the user id and the
 * file to be replaced, then hands ProgramUpdateCheck a ConsoleDownloader, whose Run carries out a
 * download job with a ConsoleView showing its progress. Progress goes to stderr, which leaves
 * stdout to the two result lines.
 */
#include "cli/commands_cloud.h"

#include <filesystem>
#include <iostream>

#include "cli/cli_command.h"
#include "cloud/program_update.h"
#include "cloud/update_job.h"
#include "config/service_config.h"
#include "config/version.h"
#include "settings/settings_file.h"
#include "util/app_path.h"
#include "util/file_path.h"

namespace tillora::cli {
namespace {

// The download dialog's texts as lines on stderr; the percentage is
// rewritten in place.
class ConsoleView : public UpdateJobView {
public:
    void SetInfo(const std::string& text) override { Line(text); }
    // The alert and the two raw progress numbers have no console form; SetPercentText alone shows
    // how far the download is.
    void SetInfoAlert() override {}
    void SetProgressMax(std::int64_t) override {}
    void SetProgress(std::int64_t) override {}
    void SetPercentText(const std::string& text) override {
        // The carriage return goes back to the start of the line, and the three blanks cover the
        // tail of a slightly longer text before it.
        std::cerr << '\r' << text << "   " << std::flush;
        percentShown_ = true;
    }
    void ShowFileInUse(const std::string& message) override { Line(message); }

private:
    void Line(const std::string& text) {
        // A percentage leaves the cursor on its own line, so that line is ended first; otherwise
        // the message would be appended to it.
        if (percentShown_) std::cerr << '\n';
        percentShown_ = false;
        std::cerr << text << '\n';
    }
    // True while the last output was a percentage without a line end.
    bool percentShown_ = false;
};

class ConsoleDownloader : public UpdateDownloader {
public:
    explicit ConsoleDownloader(UpdateJobSettings settings) : settings_(std::move(settings)) {}
    std::string Run(const UpdateDownloadRequest& request) override {
        ConsoleView view;
        const std::string result = UpdateJob(request, settings_, view).Run();
        // Ends a percentage line that may still be open, so later messages start on a fresh one.
        std::cerr << '\n';
        return result;
    }

private:
    UpdateJobSettings settings_;
};

}  // namespace

int RunUpdateCheck(const std::vector<std::string>& args) {
    const auto options = ParseOptions(args, {}, {"user-id"});
    if (!options) return kExitUsage;
    std::string userId;
    if (const auto it = options->find("user-id"); it != options->end()) {
        userId = it->second;
    } else {
        Settings record;
        // Settings that cannot be loaded do not stop the check; it goes on with an empty user id.
        if (LoadSettings("", record) == "OK") userId = record.UserId;
    }

    const CloudServiceConfig config = CurrentServiceConfig().config.cloud;
    // The update replaces the app installed beside this tool, not the tool.
    const std::filesystem::path tool = FilePath(ExecutableFile());
    // Folder and extension come from this tool and the name from ProgramBaseName(), so the same
    // line serves programs with and without ".exe".
    const std::string app =
        PathText(tool.parent_path() / FilePath(ProgramBaseName() + PathText(tool.extension())));
    const UpdateTarget target{GetAppPath(), app};
    ConsoleDownloader downloader(MakeUpdateJobSettings(config, target.appDir, target.programFile));
    ProgramUpdateCheck check(config, target, kVersionText, downloader);
    const UpdateCheckResult result = check.CheckProgramUpdate(kTooltipBackground, userId);
    // An empty status has no text worth a line on stderr, yet it still counts as a failure in the
    // exit code below.
    if (result.status != "OK" && !result.status.empty()) std::cerr << result.status << '\n';
    PrintValue("status", result.status);
    PrintValue("downloaded", result.downloaded ? "y" : "n");
    return result.status == "OK" ? kExitOk : kExitFailure;
}

}  // namespace tillora::cli
