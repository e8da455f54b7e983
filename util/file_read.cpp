#include "util/file_read.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "util/file_path.h"

namespace tillora {

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error) {
    bytes.clear();
    std::error_code ec;
    if (std::filesystem::is_directory(FilePath(path), ec)) {
        error = "无法读取文件 " + path + "（这是一个文件夹）";
        return false;
    }
    std::ifstream in(FilePath(path), std::ios::binary);
    if (!in) {
        error = "无法读取文件 " + path + "（" + std::strerror(errno) + "）";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "无法读取文件 " + path;
        return false;
    }
    bytes = text.str();
    return true;
}

}  // namespace tillora
