#include <windows.h>
// shlobj.h needs windows.h before it
#include <shlobj.h>

#include <filesystem>

#include "encoding/wide_win.h"
#include "util/app_path.h"
#include "util/file_path.h"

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

// An installed program runs from INSTDIR\bin beside INSTDIR\share\tillora,
// which holds its read-only files (Program Files is not the user's to
// write): it keeps its writable folder in the user's local data folder
// (%LOCALAPPDATA%\Tillora) and finds there a copy of each shipped voice file
// and OCR data file the user has not replaced. Anywhere else (a copied
// folder, a build) the executable's folder is the program folder.
std::string DefaultAppFolder() {
    namespace fs = std::filesystem;
    const fs::path exe = fs::path(Utf8ToWide(ExecutableFile())).parent_path();
    const fs::path shared = exe.parent_path() / L"share" / L"tillora";
    std::error_code ec;
    PWSTR localData = nullptr;
    if (_wcsicmp(exe.filename().c_str(), L"bin") != 0 || !fs::is_directory(shared, ec) ||
        SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &localData) != S_OK) {
        return WideToUtf8(exe.wstring());
    }
    const fs::path data = fs::path(localData) / L"Tillora";
    CoTaskMemFree(localData);
    fs::create_directories(data, ec);
    for (const wchar_t* folder : {L"sound", L"tessdata"}) {
        if (fs::is_directory(shared / folder, ec)) CopyMissingFiles(shared / folder, data / folder);
    }
    return WideToUtf8(data.wstring());
}

}  // namespace tillora
