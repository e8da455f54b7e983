#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "encoding/wide_win.h"

namespace tillora::test {

// A fresh folder under the system's temporary folder, removed afterwards.
// `name` may hold any character: the folder is made through the wide API.
class WinTempDir {
public:
    explicit WinTempDir(const std::wstring& name)
        : path_(std::filesystem::temp_directory_path() /
                (name + L"-" + std::to_wstring(GetCurrentProcessId()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~WinTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    WinTempDir(const WinTempDir&) = delete;
    WinTempDir& operator=(const WinTempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // UTF-8 path of a file in the folder, as the program passes paths around.
    std::string Utf8(const std::wstring& file) const {
        return WideToUtf8((path_ / file).wstring());
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace tillora::test
