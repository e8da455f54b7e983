#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cloud/http_download.h"
#include "cloud/socket_stream.h"
#include "cloud/update_download.h"
#include "config/service_config.h"
#include "util/clock.h"

namespace tillora {

// What the download dialog shows while the update job runs. The job calls it
// from its own thread; implementations hand the calls to their window.
class UpdateJobView {
public:
    virtual ~UpdateJobView() = default;
    virtual void SetInfo(const std::string& text) = 0;  // the status line
    virtual void SetInfoAlert() = 0;                    // the status line turns red
    virtual void SetProgressMax(std::int64_t max) = 0;
    virtual void SetProgress(std::int64_t position) = 0;
    virtual void SetPercentText(const std::string& text) = 0;
    // Tells the user that a file to replace is in use; returns after their OK.
    virtual void ShowFileInUse(const std::string& message) = 0;
};

struct UpdateJobSettings {
    std::string appDir;       // program folder, trailing delimiter
    std::string programFile;  // the program file to replace, full path
    std::string publicKey;    // Base64 Ed25519 key that must have signed the package
    int slowLineSeconds = 30;
    std::int64_t slowLineBytes = 2 * 1024 * 1024;
    // The HTTP path ends as the connection's would (same size bound and
    // time-out), within 10 minutes in all and never below 1 KiB/s for long:
    // a server dripping bytes never holds the desk's start-up.
    HttpDownloadLimits httpLimits{kMaxPackageBytes, kCloudSocketTimeoutMs, 10 * 60 * 1000, 1024};
};

// Failure texts of the job.
inline constexpr const char* kUnzipFailed = "解压更新文件失败！";
inline constexpr const char* kPackageEmpty = "更新包文件为空！";
inline constexpr const char* kBadSignature = "更新包签名无效,已拒绝安装！";
std::string ProgramNotReplacedText(const std::string& programFile);
std::string UpdateErrorText(const std::string& reason);

// The download dialog's work: download the package (HTTP or the cloud
// connection), check its signature, unpack it into the staging folder, copy
// its files over the program folder, put a new program file in place of the
// running one, and clean up.
class UpdateJob : private HttpDownloadEvents {
public:
    UpdateJob(UpdateDownloadRequest request, UpdateJobSettings settings, UpdateJobView& view,
              const Clock& clock = SystemClock());

    // "OK", "" when the command is not a download, or the failure text (also
    // for an error thrown on the way). A failed run leaves neither the
    // package nor the staging folder behind.
    std::string Run();

    // Progress of the download over the cloud connection.
    void ShowSocketProgress(std::int64_t total, std::int64_t done);

    bool LineSwitched() const { return lineSwitched_; }

    // "X.exe" -> "X_up.exe"; the name that a new program file is staged under.
    static std::string NewProgramName(const std::string& programFileName);

private:
    std::string Work();
    std::string Install();
    void CopyFiles(const std::vector<std::string>& files, const std::string& staging, bool flat);
    void LeaveNothingBehind();
    void SetMax(std::int64_t max);

    void OnBegin() override;
    bool OnWork(std::int64_t received, std::int64_t total) override;
    void OnEnd() override;

    UpdateDownloadRequest request_;
    UpdateJobSettings settings_;
    UpdateJobView& view_;
    const Clock& clock_;
    std::string package_;         // the downloaded file, once known
    std::string newProgramFile_;  // the staged new program file, once copied
    bool lineSwitched_ = false;
    std::int64_t progressMax_ = 0;
    std::int64_t lastReceived_ = 0;
    std::int64_t lastDisplayTick_;
    std::int64_t lastDisplayBytes_ = 0;
    std::int64_t transferStartTick_ = 0;
};

// The job's settings for a program folder and the cloud configuration.
UpdateJobSettings MakeUpdateJobSettings(const CloudServiceConfig& config, const std::string& appDir,
                                        const std::string& programFile);

}  // namespace tillora
