#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cloud/socket_client.h"

namespace tillora {

// Target file of every update download, in the program folder.
inline constexpr const char* kUpdatePackageName = "DeRavudo.dat";
// Largest update package fetched over either path.
inline constexpr std::int64_t kMaxPackageBytes = SocketClient::kMaxFileBytes;

// Failure texts of a download that brought no usable package; any other
// failure of the download dialog happened while installing.
inline constexpr const char* kDownloadFailed = "下载升级文件失败！";
inline constexpr const char* kLineSwitched = "您的网速不理想..切换到备用线路";

inline bool IsDownloadFailure(const std::string& status) {
    return status == kDownloadFailed || status == kLineSwitched;
}

// The cloud connection's download: mode, target file, progress; bytes
// written, or a value <= 0 on failure.
using DownloadProc = std::function<std::int64_t(
    const std::string& mode, const std::string& targetFile, const TransferProgress& progress)>;

// What the update check hands the download dialog.
struct UpdateDownloadRequest {
    // "doDownZipFile" TAB mode TAB target file [TAB URL when the mode is "http"]
    std::string cmdLine;
    // -1 selects the package layout without the top folder.
    long accountNo = 0;
    std::uint32_t bgColor = 0;  // 0xRRGGBB
    DownloadProc downloadProc;
};

// Runs the download and install of an update (the download dialog in the
// app, a console display in tillora-cli). Returns "OK" or the failure text.
class UpdateDownloader {
public:
    virtual ~UpdateDownloader() = default;
    virtual std::string Run(const UpdateDownloadRequest& request) = 0;
};

}  // namespace tillora
