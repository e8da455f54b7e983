#include <windows.h>

#include "encoding/wide_win.h"
#include "util/file_write.h"

namespace tillora {
namespace {

std::string Failure(const std::string& path) {
    return "写入文件失败：" + path + "（错误 " + std::to_string(GetLastError()) + "）";
}

}  // namespace

std::string WriteFileDurably(const std::string& path, std::string_view bytes) {
    const std::wstring target = Utf8ToWide(path);
    const std::wstring temp = target + L".tmp";
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Failure(path);
    DWORD written = 0;
    const BOOL ok =
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && FlushFileBuffers(h);
    const std::string error = ok ? std::string() : Failure(path);
    CloseHandle(h);
    if (!ok) {
        DeleteFileW(temp.c_str());
        return error;
    }
    if (!MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const std::string moveError = Failure(path);
        DeleteFileW(temp.c_str());
        return moveError;
    }
    return "OK";
}

}  // namespace tillora
