/*
 * Tells whether a file is busy by opening it exclusively, and resets attributes such as read-only
 * that block a delete.
 */
#include <windows.h>

#include "cloud/update_files.h"
#include "encoding/wide_win.h"

namespace tillora {

bool FileInUse(const std::string& path) {
    const std::wstring wide = Utf8ToWide(path);
    if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    // Share mode 0 refuses the open while another process has the file open.
    const HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return true;
    CloseHandle(h);
    return false;
}

void ClearFileAttributes(const std::string& path) {
    SetFileAttributesW(Utf8ToWide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace tillora
