#include <tlhelp32.h>
#include <windows.h>

#include "util/system_info.h"

namespace tillora {

std::string GetComputerNameStr() {
    char name[255];
    DWORD size = sizeof name;
    if (!GetComputerNameA(name, &size)) return "Unkown";
    return std::string(name, size);
}

std::string GetProcessExeName(long pid) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return {};
    std::string result;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32First(snapshot, &entry); ok; ok = Process32Next(snapshot, &entry)) {
        if (static_cast<long>(entry.th32ProcessID) == pid) {
            result = entry.szExeFile;
            break;
        }
    }
    CloseHandle(snapshot);
    return result;
}

}  // namespace tillora
