#pragma once

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "util/app_path.h"
#include "util/file_path.h"
#include "util/file_read.h"

namespace tillora {

// A fresh program folder for one test, removed afterwards.
class TempAppDir {
public:
    TempAppDir() {
        std::random_device random;
        std::filesystem::path folder;
        do {
            folder = std::filesystem::temp_directory_path() /
                     ("tillora-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(folder));
        path_ = PathText(folder);
        SetAppPath(path_);
    }
    ~TempAppDir() {
        std::error_code ignored;
        std::filesystem::permissions(FilePath(path_), std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(FilePath(path_), ignored);
    }
    TempAppDir(const TempAppDir&) = delete;
    TempAppDir& operator=(const TempAppDir&) = delete;

    // A file of the folder; "/" in `name` stands for the platform's delimiter.
    std::string File(std::string name) const {
        std::replace(name.begin(), name.end(), '/', PathDelim());
        return GetAppPath() + name;
    }

private:
    std::string path_;
};

// The whole content of a file; empty when it cannot be read.
inline std::string ReadTestFile(const std::string& path) {
    std::string bytes;
    std::string error;
    ReadFileBytes(path, bytes, error);
    return bytes;
}

}  // namespace tillora
