/*
 * Reads the computer name, and finds a process's executable name by walking a snapshot of the
 * running processes until the id matches. Both names are read as wide text and returned in UTF-8.
 */
#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>

#include "encoding/wide_win.h"
#include "util/system_info.h"

namespace tillora {

std::string GetComputerNameStr() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size)) return "Unkown";
    // On success `size` holds the length without the closing null.
    return WideToUtf8(std::wstring_view(name, size));
}

std::string GetProcessExeName(long pid) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return {};
    std::string result;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry)) {
        if (static_cast<long>(entry.th32ProcessID) == pid) {
            result = WideToUtf8(entry.szExeFile);
            break;
        }
    }
    CloseHandle(snapshot);
    return result;
}

}  // namespace tillora
