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
    const std::string file = ExecutableFile();
    return file.substr(0, file.find_last_of("\\/"));
}

}  // namespace tillora
