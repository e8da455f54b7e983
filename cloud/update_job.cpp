#include "cloud/update_job.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cloud/package_signature.h"
#include "cloud/socket_client.h"
#include "cloud/unzip_package.h"
#include "cloud/update_files.h"
#include "cloud/update_format.h"
#include "util/app_path.h"
#include "util/text_utils.h"

namespace tillora {
namespace fs = std::filesystem;

namespace {

constexpr const char* kStagingFolder = "DeRavudo";
constexpr std::int64_t kSpeedDisplayMs = 1000;
constexpr auto kLineSwitchPause = std::chrono::milliseconds(1500);

std::string Format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

double RoundHalfToEven(double value) {
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction > 0.5) return down + 1;
    if (fraction < 0.5) return down;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

// A package is read once; what was verified is what gets unpacked.
bool ReadPackage(const std::string& path, std::string& bytes) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > static_cast<std::uintmax_t>(TSocketClient::kMaxFileBytes)) return false;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return static_cast<bool>(in) || in.eof();
}

void RemoveFile(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

}  // namespace

UpdateJobSettings MakeUpdateJobSettings(const CloudServiceConfig& config, const std::string& appDir,
                                        const std::string& programFileName) {
    UpdateJobSettings s;
    s.appDir = appDir;
    s.programFileName = programFileName;
    s.publicKey = config.updatePublicKey;
    s.slowLineSeconds = config.slowLineSeconds;
    s.slowLineBytes = config.slowLineBytes;
    return s;
}

UpdateJob::UpdateJob(UpdateDownloadRequest request, UpdateJobSettings settings, UpdateJobView& view,
                     const Clock& clock)
    : request_(std::move(request)),
      settings_(std::move(settings)),
      view_(view),
      clock_(clock),
      lastDisplayTick_(clock.TickMs()) {}

std::string UpdateJob::NewProgramName(const std::string& programFileName) {
    const fs::path name(programFileName);
    return name.stem().string() + "_up" + name.extension().string();
}

void UpdateJob::SetMax(std::int64_t max) {
    progressMax_ = max;
    view_.SetProgressMax(max);
}

std::string UpdateJob::Run() {
    SetMax(0);
    if (!SameTextNoCase(GetSplitStr(request_.cmdLine, '\t', 0), "doDownZipFile")) return "";
    view_.SetInfo("正在下载文件,请稍候...");
    const std::string mode = GetSplitStr(request_.cmdLine, '\t', 1);
    const std::string target = GetSplitStr(request_.cmdLine, '\t', 2);
    const std::string url = GetSplitStr(request_.cmdLine, '\t', 3);

    std::int64_t n = -1;
    if (SameTextNoCase(mode, "http")) {
        n = HttpDownload(target, url, *this);
    } else if (request_.downloadProc) {
        n = request_.downloadProc(mode, target, [this](std::int64_t total, std::int64_t done) {
            ShowSocketProgress(total, done);
        });
    }
    if (n <= 0) return kDownloadFailed;
    if (lineSwitched_) return kLineSwitched;
    return Install(target);
}

std::string UpdateJob::Install(const std::string& package) {
    SetMax(100);
    view_.SetInfo("正在解压文件,请稍候...");

    std::string archive;
    if (!ReadPackage(package, archive)) return kUnzipFailed;
    if (!VerifyPackageSignature(archive, settings_.publicKey)) {
        RemoveFile(package);  // never leave unchecked code in the program folder
        return kBadSignature;
    }

    const std::string appDir = settings_.appDir;
    const fs::path staging = fs::path(appDir) / kStagingFolder;
    std::error_code ec;
    if (fs::is_directory(staging, ec)) DeleteFiles(staging.string(), "*.*", true);
    const bool flat = request_.accountNo == -1;
    const std::string destination = flat ? AddPathDelim(staging.string()) : appDir;
    const bool unzipped = UnzipPackage(archive, destination, [this](int percent) {
        view_.SetProgress(percent);
        view_.SetPercentText(Format("%.1f%%", percent));
    });
    if (!unzipped) return kUnzipFailed;

    const std::vector<std::string> files = ListFiles("*.*", staging.string(), true, true);
    if (files.empty()) return kPackageEmpty;

    view_.SetInfo("正在更新文件,请稍候...");
    SetMax(static_cast<std::int64_t>(files.size()));
    view_.SetPercentText("0.0%");

    std::string newProgramFile;
    for (std::size_t b = 0; b < files.size(); ++b) {
        const fs::path file(files[b]);
        fs::path target = fs::path(appDir) / file.lexically_relative(staging);
        fs::create_directories(target.parent_path(), ec);
        const bool soleFile = flat && files.size() == 1;
        if (soleFile || SameTextNoCase(file.filename().string(), settings_.programFileName)) {
            target = target.parent_path() / NewProgramName(settings_.programFileName);
            newProgramFile = target.string();
        }
        if (fs::exists(target, ec) && FileInUse(target.string()) &&
            !SameFileStamp(file.string(), target.string())) {
            view_.ShowFileInUse("目标文件(" + target.string() + ")正在使用...");
        }
        fs::copy_file(file, target, fs::copy_options::overwrite_existing, ec);

        view_.SetProgress(static_cast<std::int64_t>(b) + 1);
        view_.SetPercentText(Format("%.1f%%", RoundHalfToEven(static_cast<double>(b) * 100.0 /
                                                              static_cast<double>(files.size()))));
    }

    if (!newProgramFile.empty()) {
        const fs::path program = fs::path(appDir) / settings_.programFileName;
        const fs::path parked = program.string() + ".tmp";
        RemoveFile(parked);
        fs::rename(program, parked, ec);
        const bool moved = !ec;
        fs::copy_file(newProgramFile, program, fs::copy_options::overwrite_existing, ec);
        if (ec && moved) {
            // Without a replacement the old program must stay where it was.
            fs::rename(parked, program, ec);
        } else if (moved) {
            fs::permissions(program, fs::status(parked, ec).permissions(), fs::perm_options::add,
                            ec);
        }
        RemoveFile(parked);  // fails on Windows while the old program runs
    }

    RemoveFile(package);
    if (!newProgramFile.empty() && fs::exists(newProgramFile, ec)) {
        const std::string doomed = newProgramFile + ".tmp";
        fs::rename(newProgramFile, doomed, ec);
        RemoveFile(doomed);
    }
    if (fs::is_directory(staging, ec)) {
        DeleteFiles(staging.string(), "*.*", true);
        fs::remove(staging, ec);
    }
    return "OK";
}

void UpdateJob::ShowSocketProgress(std::int64_t total, std::int64_t done) {
    if (total <= 0) return;
    if (progressMax_ == 0) SetMax(total);
    view_.SetPercentText(Format("%.2f%%", static_cast<double>(done) / total * 100.0));
    view_.SetProgress(done);
}

void UpdateJob::OnBegin() {
    transferStartTick_ = clock_.TickMs();
    SetMax(0);
    view_.SetProgress(0);
}

bool UpdateJob::OnWork(std::int64_t received, std::int64_t total) {
    if (total > 0 && progressMax_ != total) SetMax(total);
    view_.SetProgress(received);
    const std::int64_t now = clock_.TickMs();
    if (now - lastDisplayTick_ >= kSpeedDisplayMs) {
        const double kbPerDisplay = static_cast<double>(received - lastDisplayBytes_) / 1024.0;
        const std::string line = "已下载:" + FormatByteSize(received) +
                                 "  下载速度:" + Format("%.1f", kbPerDisplay) + " kb/s";
        lastDisplayTick_ = now;
        lastDisplayBytes_ = received;
        if (progressMax_ > 0) {
            view_.SetPercentText(
                Format("%.2f%%", static_cast<double>(received) / progressMax_ * 100.0));
        }
        view_.SetInfo(line);
    }
    const bool slow = now - transferStartTick_ > settings_.slowLineSeconds * 1000LL &&
                      received < settings_.slowLineBytes;
    if (!slow) return true;
    lineSwitched_ = true;
    view_.SetInfoAlert();
    view_.SetInfo("下载速度不理想,尝试切换到备用线路...");
    std::this_thread::sleep_for(kLineSwitchPause);
    return false;
}

void UpdateJob::OnEnd() {
    if (progressMax_ > 0) view_.SetProgress(progressMax_);
}

}  // namespace tillora
