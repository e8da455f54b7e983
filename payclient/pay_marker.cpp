#include "payclient/pay_marker.h"

#include <filesystem>

#include "util/app_path.h"
#include "util/file_path.h"
#include "util/file_write.h"

namespace tillora {
namespace {

constexpr const char* kMarkerFolder = "OnlinePay";

std::string SafeNamePart(std::string part) {
    for (char& c : part) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    }
    return part;
}

}  // namespace

std::string PayFolderPath() {
    return GetAppPath() + kMarkerFolder + PathDelim();
}

std::string PayMarkerPath(const std::string& dogNo, const std::string& outTradeNo,
                          const std::string& markerTag) {
    return PayFolderPath() + "BarcodePay_" +
           SafeNamePart(dogNo + outTradeNo + "+" + markerTag + "+") + ".process";
}

std::string WritePayMarker(const std::string& path, const std::vector<std::string>& lines) {
    std::error_code ec;
    std::filesystem::create_directories(FilePath(path).parent_path(), ec);
    if (ec) return "无法创建目录：" + PathText(FilePath(path).parent_path());
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return WriteFileDurably(path, text, FileAccess::OwnerOnly);
}

void RemovePayMarker(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(FilePath(path), ec);
}

}  // namespace tillora
