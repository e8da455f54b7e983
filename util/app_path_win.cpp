#include <windows.h>

#include <filesystem>

#include "encoding/wide_win.h"
#include "util/app_path.h"

namespace tillora {

char PathDelim() {
    return '\\';
}

std::string ProgramBaseName() {
    return "Tillora";
}

std::string ExecutableFile() {
    // A path longer than the buffer comes back cut short; grow until it fits.
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD n = 0;
    while ((n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()))) ==
           buffer.size()) {
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(n);
    return WideToUtf8(buffer);
}

// The executable's folder: a Windows install keeps its files beside the program.
std::string DefaultAppFolder() {
    return WideToUtf8(std::filesystem::path(Utf8ToWide(ExecutableFile())).parent_path().wstring());
}

}  // namespace tillora
