/*
 * Keeps a barcode payment's request text on disk as a marker file, with a small info file beside
 * it whose path is derived from the marker's. The caller builds the marker path once and hands it
 * to the write, read, remove and archive functions, which share no state beyond those files. When
 * the pair is taken apart the marker goes first, so a stop halfway leaves a stray info file, not a
 * marker stripped of its info.
 */
#include "payclient/pay_marker.h"

#include <filesystem>
#include <sstream>

#include "util/app_path.h"
#include "util/file_path.h"
#include "util/file_read.h"
#include "util/file_write.h"

namespace tillora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMarkerFolder = "OnlinePay";
constexpr const char* kArchiveFolder = "Archive";

// Works byte by byte: the cast keeps bytes of 0x80 and above, negative where char is signed, from
// passing as control characters, so UTF-8 text survives. "a/b" becomes "a_b".
std::string SafeNamePart(std::string part) {
    for (char& c : part) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    }
    return part;
}

// A value on one line: control characters would add lines.
std::string OneLine(std::string value) {
    for (char& c : value) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return value;
}

std::string InfoText(const PayMarkerInfo& info) {
    return "PayType=" + OneLine(info.payType) + "\r\nServerTradeNo=" + OneLine(info.serverTradeNo) +
           "\r\n";
}

}  // namespace

std::string PayFolderPath() {
    return GetAppPath() + kMarkerFolder + PathDelim();
}

std::string PayMarkerPath(const std::string& dogNo, const std::string& outTradeNo,
                          const std::string& markerTag) {
    // dogNo "D1", outTradeNo "77" and markerTag "T" give BarcodePay_D177+T+.process.
    return PayFolderPath() + "BarcodePay_" +
           SafeNamePart(dogNo + outTradeNo + "+" + markerTag + "+") + ".process";
}

std::string PayMarkerInfoPath(const std::string& markerPath) {
    return markerPath + ".order";
}

std::string WritePayMarker(const std::string& path, const std::vector<std::string>& lines,
                           const PayMarkerInfo& info) {
    std::error_code ec;
    std::filesystem::create_directories(FilePath(path).parent_path(), ec);
    if (ec) return "无法创建目录：" + PathText(FilePath(path).parent_path());
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    std::vector<std::pair<std::string, std::string>> files;
    // ReadPayMarkerInfo takes an empty pay type for no info at all, so none is written.
    if (!info.payType.empty()) files.emplace_back(PayMarkerInfoPath(path), InfoText(info));
    files.emplace_back(path, text);
    return WriteFilesDurably(files, FileAccess::OwnerOnly);
}

std::string WritePayMarkerInfo(const std::string& markerPath, const PayMarkerInfo& info) {
    return WriteFileDurably(PayMarkerInfoPath(markerPath), InfoText(info), FileAccess::OwnerOnly);
}

std::optional<PayMarkerInfo> ReadPayMarkerInfo(const std::string& markerPath) {
    std::string text;
    std::string error;
    if (!ReadSmallFile(PayMarkerInfoPath(markerPath), kPayFileLimit, text, error)) {
        return std::nullopt;
    }
    PayMarkerInfo info;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // getline stops at the LF and leaves the CR of the line ending, which would otherwise
        // become part of the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // 8 and 14 are the lengths of the two keys with their "="; they must change with the key
        // text.
        if (line.starts_with("PayType=")) info.payType = line.substr(8);
        if (line.starts_with("ServerTradeNo=")) info.serverTradeNo = line.substr(14);
    }
    if (info.payType.empty()) return std::nullopt;
    return info;
}

void RemovePayMarker(const std::string& path) {
    std::error_code ec;
    fs::remove(FilePath(path), ec);
    fs::remove(FilePath(PayMarkerInfoPath(path)), ec);
}

std::string ArchivePayMarker(const std::string& path) {
    const fs::path archive = FilePath(path).parent_path() / kArchiveFolder;
    std::error_code ec;
    fs::create_directories(archive, ec);
    if (ec) return "无法创建目录：" + PathText(archive);
    fs::rename(FilePath(path), archive / FilePath(path).filename(), ec);
    if (ec) return "无法移动文件：" + path + "（" + ec.message() + "）";
    const std::string info = PayMarkerInfoPath(path);
    // A failed move here does not change the result: a marker written without a pay type has no
    // info to move.
    fs::rename(FilePath(info), archive / FilePath(info).filename(), ec);
    return "OK";
}

}  // namespace tillora
