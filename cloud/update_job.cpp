/*
 * Carries one update from a tab-separated command to files in the program folder. Run wraps Work,
 * which downloads the package and passes on to Install; that verifies, unpacks, copies through
 * CopyFiles and swaps the program file last. Download callbacks feed the view and can declare the
 * line too slow through lineSwitched_. The members package_ and newProgramFile_ record what has
 * been put on disk, so that LeaveNothingBehind can remove it after a failure.
 */
#include "cloud/update_job.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cloud/package_signature.h"
#include "cloud/unzip_package.h"
#include "cloud/update_files.h"
#include "cloud/update_format.h"
#include "util/app_path.h"
#include "util/file_path.h"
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

// Ties go to the even neighbour: 1 of 8 files is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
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
    const auto size = fs::file_size(FilePath(path), ec);
    // The size is checked before reading, so an oversized package is never loaded into memory.
    if (ec || size > static_cast<std::uintmax_t>(kMaxPackageBytes)) return false;
    std::ifstream in(FilePath(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return static_cast<bool>(in) || in.eof();
}

// The error_code overload does not throw for a missing or locked file, so a clean-up goes on to
// its next step.
void RemoveFile(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

}  // namespace

std::string ProgramNotReplacedText(const std::string& programFile) {
    return "程序文件更新失败(" + programFile + ")！";
}

std::string UpdateErrorText(const std::string& reason) {
    return "程序更新出错(" + reason + ")！";
}

// Fields not set here, such as httpLimits, keep the defaults of UpdateJobSettings.
UpdateJobSettings MakeUpdateJobSettings(const CloudServiceConfig& config, const std::string& appDir,
                                        const std::string& programFile) {
    UpdateJobSettings s;
    s.appDir = appDir;
    s.programFile = programFile;
    s.publicKey = config.updatePublicKey;
    s.slowLineSeconds = config.slowLineSeconds;
    s.slowLineBytes = config.slowLineBytes;
    return s;
}

// The view and the clock are held by reference and must outlive the job. The display tick starts
// now, so the first speed line comes a second later at the earliest.
UpdateJob::UpdateJob(UpdateDownloadRequest request, UpdateJobSettings settings, UpdateJobView& view,
                     const Clock& clock)
    : request_(std::move(request)),
      settings_(std::move(settings)),
      view_(view),
      clock_(clock),
      lastDisplayTick_(clock.TickMs()) {}

std::string UpdateJob::NewProgramName(const std::string& programFileName) {
    const fs::path name = FilePath(programFileName);
    return PathText(name.stem()) + "_up" + PathText(name.extension());
}

// progressMax_ mirrors the view's maximum because the callbacks compute percentages from it; 0
// stands for a total not yet known.
void UpdateJob::SetMax(std::int64_t max) {
    progressMax_ = max;
    view_.SetProgressMax(max);
}

std::string UpdateJob::Run() {
    std::string result;
    try {
        result = Work();
    } catch (const std::exception& e) {
        result = UpdateErrorText(e.what());
    } catch (...) {
        result = UpdateErrorText("?");
    }
    // An empty result means the command was foreign and nothing was fetched; after "OK" Install
    // has already cleaned up.
    if (!result.empty() && result != "OK") LeaveNothingBehind();
    return result;
}

// The command's fields are the command name, the mode, the package path and the URL, in that
// order; the URL is used in "http" mode only.
std::string UpdateJob::Work() {
    SetMax(0);
    if (!SameTextNoCase(GetSplitStr(request_.cmdLine, '\t', 0), "doDownZipFile")) return "";
    view_.SetInfo("正在下载文件,请稍候...");
    const std::string mode = GetSplitStr(request_.cmdLine, '\t', 1);
    // Stored before the transfer starts, so that a failed download's partial file is found by
    // LeaveNothingBehind.
    package_ = GetSplitStr(request_.cmdLine, '\t', 2);
    const std::string url = GetSplitStr(request_.cmdLine, '\t', 3);

    // Stays -1, and so ends as a failed download, when the mode is not "http" and the request has
    // no downloadProc.
    std::int64_t n = -1;
    if (SameTextNoCase(mode, "http")) {
        n = HttpDownload(package_, url, *this, settings_.httpLimits);
    } else if (request_.downloadProc) {
        n = request_.downloadProc(mode, package_, [this](std::int64_t total, std::int64_t done) {
            ShowSocketProgress(total, done);
        });
    }
    if (n <= 0) return kDownloadFailed;
    // A positive count alone does not prove a whole package: OnWork may have given up on a slow
    // line.
    if (lineSwitched_) return kLineSwitched;
    return Install();
}

std::string UpdateJob::Install() {
    SetMax(100);
    view_.SetInfo("正在解压文件,请稍候...");

    std::string archive;
    if (!ReadPackage(package_, archive)) return kUnzipFailed;
    // Never leave unchecked code in the program folder (the run removes it).
    if (!VerifyPackageSignature(archive, settings_.publicKey)) return kBadSignature;

    const fs::path staging = FilePath(settings_.appDir) / kStagingFolder;
    std::error_code ec;
    // Files left from an earlier run would be listed with this package's own and copied into the
    // program folder.
    if (fs::is_directory(staging, ec)) DeleteFiles(PathText(staging), "*.*", true);
    // Only the update folder's entries are the program's; whatever else a
    // package holds never reaches the program folder.
    const bool flat = request_.accountNo == -1;
    const bool unzipped = UnzipPackage(archive, AddPathDelim(PathText(staging)),
                                       flat ? "" : kStagingFolder, [this](int percent) {
                                           view_.SetProgress(percent);
                                           view_.SetPercentText(Format("%.1f%%", percent));
                                       });
    if (!unzipped) return kUnzipFailed;

    const std::vector<std::string> files = ListFiles("*.*", PathText(staging), true, true);
    if (files.empty()) return kPackageEmpty;

    view_.SetInfo("正在更新文件,请稍候...");
    SetMax(static_cast<std::int64_t>(files.size()));
    view_.SetPercentText("0.0%");
    CopyFiles(files, PathText(staging), flat);

    // newProgramFile_ is still empty when the package held no program file; the swap is then
    // skipped and the other copied files are the whole update.
    if (!newProgramFile_.empty() && !ReplaceProgramFile(newProgramFile_, settings_.programFile)) {
        return ProgramNotReplacedText(settings_.programFile);
    }
    RemoveFile(FilePath(package_));
    if (!newProgramFile_.empty() && fs::exists(FilePath(newProgramFile_), ec)) {
        // The rename frees the staged name even if the delete that follows fails.
        const std::string doomed = newProgramFile_ + ".tmp";
        fs::rename(FilePath(newProgramFile_), FilePath(doomed), ec);
        RemoveFile(FilePath(doomed));
    }
    if (fs::is_directory(staging, ec)) {
        DeleteFiles(PathText(staging), "*.*", true);
        fs::remove(staging, ec);
    }
    return "OK";
}

// Maps each staged file to the same relative place under appDir, so staging/a/b.dll goes to
// appDir/a/b.dll. The program file is recognised by its name at any depth and is only staged here,
// for Install to swap in. That test comes before the record test, so a program file is never
// skipped as a record.
void UpdateJob::CopyFiles(const std::vector<std::string>& files, const std::string& staging,
                          bool flat) {
    const fs::path program = FilePath(settings_.programFile);
    std::error_code ec;
    for (std::size_t b = 0; b < files.size(); ++b) {
        const fs::path file = FilePath(files[b]);
        const fs::path relative = file.lexically_relative(FilePath(staging));
        fs::path target = FilePath(settings_.appDir) / relative;
        const bool soleFile = flat && files.size() == 1;
        if (soleFile || SameTextNoCase(PathText(file.filename()), PathText(program.filename()))) {
            // Staged beside the program file it replaces, wherever that is.
            target = program.parent_path() / NewProgramName(PathText(program.filename()));
            newProgramFile_ = PathText(target);
        } else if (IsProgramFolderRecord(PathText(relative))) {
            target.clear();  // the shop's settings and records are not the program's
        }
        if (!target.empty()) {
            fs::create_directories(target.parent_path(), ec);
            // A busy target with the same stamp needs no prompt, as it already matches the staged
            // file. Otherwise the call returns after the user's OK, which leaves time to close
            // whatever holds the file before the copy.
            if (fs::exists(target, ec) && FileInUse(PathText(target)) &&
                !SameFileStamp(PathText(file), PathText(target))) {
                view_.ShowFileInUse("目标文件(" + PathText(target) + ")正在使用...");
            }
            fs::copy_file(file, target, fs::copy_options::overwrite_existing, ec);
        }

        // Skipped records count as well, so the bar still reaches files.size() at the end.
        const std::size_t copied = b + 1;
        view_.SetProgress(static_cast<std::int64_t>(copied));
        view_.SetPercentText(Format("%.1f%%", RoundHalfToEven(static_cast<double>(copied) * 100.0 /
                                                              static_cast<double>(files.size()))));
    }
}

// Each path is empty until its file is known, so this works after a failure at any stage, also
// before Install began.
void UpdateJob::LeaveNothingBehind() {
    if (!package_.empty()) RemoveFile(FilePath(package_));
    if (!newProgramFile_.empty()) RemoveFile(FilePath(newProgramFile_));
    const fs::path staging = FilePath(settings_.appDir) / kStagingFolder;
    std::error_code ec;
    if (fs::is_directory(staging, ec)) {
        DeleteFiles(PathText(staging), "*.*", true);
        fs::remove(staging, ec);
    }
}

void UpdateJob::ShowSocketProgress(std::int64_t total, std::int64_t done) {
    if (total <= 0) return;
    // Work set the maximum to 0, so the first call with a known total sets it and later calls
    // leave it alone.
    if (progressMax_ == 0) SetMax(total);
    const std::int64_t shown = std::clamp<std::int64_t>(done, 0, total);  // -1: nothing yet
    view_.SetPercentText(Format("%.2f%%", static_cast<double>(shown) / total * 100.0));
    view_.SetProgress(shown);
}

// The slow-line test in OnWork measures from this tick, not from the job's creation.
void UpdateJob::OnBegin() {
    transferStartTick_ = clock_.TickMs();
    SetMax(0);
    view_.SetProgress(0);
}

bool UpdateJob::OnWork(std::int64_t received, std::int64_t total) {
    if (total > 0 && progressMax_ != total) SetMax(total);
    lastReceived_ = received;
    view_.SetProgress(received);
    const std::int64_t now = clock_.TickMs();
    if (now - lastDisplayTick_ >= kSpeedDisplayMs) {
        // Only the growth since the last speed line counts: from 1048576 to 1572864 bytes shows
        // 512.0.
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
    // Both conditions must hold: with the defaults, more than 30 seconds have passed and fewer
    // than 2097152 bytes have come. Once that many bytes are in, a line is no longer called slow.
    // The LL suffix keeps the product from overflowing an int.
    const bool slow = now - transferStartTick_ > settings_.slowLineSeconds * 1000LL &&
                      received < settings_.slowLineBytes;
    if (!slow) return true;
    lineSwitched_ = true;
    view_.SetInfoAlert();
    view_.SetInfo("下载速度不理想,尝试切换到备用线路...");
    // Holds the calling thread so that the message can be read before the job moves on.
    std::this_thread::sleep_for(kLineSwitchPause);
    return false;
}

// Without a known total there is no percentage to show. Otherwise the bar is filled while the text
// keeps the real share, as 90.00% for 900 of 1000 bytes.
void UpdateJob::OnEnd() {
    if (progressMax_ <= 0) return;
    view_.SetProgress(progressMax_);
    // The speed line shows the percentage once a second; the end shows where it stopped.
    view_.SetPercentText(
        Format("%.2f%%", static_cast<double>(lastReceived_) / progressMax_ * 100.0));
}

}  // namespace tillora
