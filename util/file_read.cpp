/*
 * Loads a file into a byte string, either whole or up to a limit, and reports failure as false
 * with a message. Both functions empty `bytes` first, so a refused file leaves no old content
 * behind. ReadSmallFile checks type and size before opening and tests the size again through the
 * read, because the file can change in between.
 */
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
    // On Linux a folder can open as a stream and fail only when read, so it is caught here with a
    // clear reason.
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
    // An empty file sets failbit on `text`, not badbit on `in`, so it still counts as read.
    text << in.rdbuf();
    if (in.bad()) {
        error = "无法读取文件 " + path;
        return false;
    }
    bytes = text.str();
    return true;
}

bool ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                   std::string& error) {
    bytes.clear();
    std::error_code ec;
    // symlink_status does not follow a link, so a link to a regular file is refused as well.
    const auto status = std::filesystem::symlink_status(FilePath(path), ec);
    if (ec || !std::filesystem::is_regular_file(status)) {
        error = "无法读取文件 " + path + "（不是普通文件）";
        return false;
    }
    const auto size = std::filesystem::file_size(FilePath(path), ec);
    if (ec || size > maxBytes) {
        error = "无法读取文件 " + path + "（文件过大）";
        return false;
    }
    std::ifstream in(FilePath(path), std::ios::binary);
    if (!in) {
        error = "无法读取文件 " + path + "（" + std::strerror(errno) + "）";
        return false;
    }
    // The file may have grown since: never read past the size checked.
    bytes.resize(static_cast<std::size_t>(size) + 1);
    // Asks for one byte more than the checked size: for 100 bytes the buffer holds 101, and
    // receiving all 101 shows that the file grew. A file that shrank simply yields fewer bytes.
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad() || bytes.size() > size) {
        bytes.clear();
        error = "无法读取文件 " + path + "（文件过大）";
        return false;
    }
    return true;
}

}  // namespace tillora
