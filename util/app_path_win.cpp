#include <windows.h>

#include <filesystem>

#include "util/app_path.h"

namespace tillora {

char PathDelim() {
    return '\\';
}

std::string ProgramBaseName() {
    return "Tillora";
}

std::string ExecutableFile() {
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    const std::u8string utf8 = std::filesystem::path(std::wstring(buffer, n)).u8string();
    return std::string(utf8.begin(), utf8.end());
}

std::string ExecutableFolder() {
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return std::filesystem::path(std::wstring(buffer, n)).parent_path().u8string();
}

}  // namespace tillora
