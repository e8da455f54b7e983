#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "util/file_write.h"

namespace tillora {
namespace {

std::string Failure(const std::string& path) {
    return "写入文件失败：" + path + "（" + std::strerror(errno) + "）";
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void SyncFolder(const std::string& path) {
    const auto folder = std::filesystem::path(path).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string WriteFileDurably(const std::string& path, std::string_view bytes) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Failure(path);
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const std::string error = Failure(path);
        ::close(fd);
        ::unlink(temp.c_str());
        return error;
    }
    if (::close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string error = Failure(path);
        ::unlink(temp.c_str());
        return error;
    }
    SyncFolder(path);
    return "OK";
}

std::string AppendFileDurably(const std::string& path, std::string_view bytes) {
    const bool existed = std::filesystem::exists(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return Failure(path);
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const std::string error = ok ? std::string() : Failure(path);
    if (::close(fd) != 0 && ok) return Failure(path);
    if (!ok) return error;
    if (!existed) SyncFolder(path);
    return "OK";
}

}  // namespace tillora
