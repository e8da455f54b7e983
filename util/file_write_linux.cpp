#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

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

// Writes `bytes` to `path`.tmp and leaves the descriptor open for the
// flush; "OK" or the error text (the temporary file then gone).
std::string WriteTemp(const std::string& path, std::string_view bytes, FileAccess access, int& fd) {
    const std::string temp = path + ".tmp";
    const bool ownerOnly = access == FileAccess::OwnerOnly;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                ownerOnly ? 0600 : 0644);
    if (fd < 0) return Failure(path);
    struct stat info {};
    // A temporary file left by an earlier run keeps its old mode on open.
    const bool modeSet = !ownerOnly || ::fchmod(fd, 0600) == 0;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !modeSet || !WriteAll(fd, bytes)) {
        const std::string error = Failure(path);
        ::close(fd);
        fd = -1;
        ::unlink(temp.c_str());
        return error;
    }
    return "OK";
}

// Flushes the descriptors side by side: the file system then writes them in
// one journal commit instead of one each. True when every flush succeeded.
bool SyncAll(const std::vector<int>& fds) {
    if (fds.size() == 1) return ::fsync(fds.front()) == 0;
    std::vector<int> results(fds.size(), -1);
    std::vector<std::thread> flushes;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        flushes.emplace_back([&results, &fds, i] { results[i] = ::fsync(fds[i]); });
    }
    for (std::thread& flush : flushes) flush.join();
    for (int result : results) {
        if (result != 0) return false;
    }
    return true;
}

std::string RenameTemp(const std::string& path) {
    const std::string temp = path + ".tmp";
    if (std::rename(temp.c_str(), path.c_str()) == 0) return "OK";
    const std::string error = Failure(path);
    ::unlink(temp.c_str());
    return error;
}

}  // namespace

std::string WriteFileDurably(const std::string& path, std::string_view bytes, FileAccess access) {
    int fd = -1;
    const std::string written = WriteTemp(path, bytes, access, fd);
    if (written != "OK") return written;
    // Flushed before the rename: a crash leaves the old content or the new.
    const bool synced = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced) {
        const std::string error = Failure(path);
        ::unlink((path + ".tmp").c_str());
        return error;
    }
    const std::string renamed = RenameTemp(path);
    if (renamed != "OK") return renamed;
    SyncFolder(path);
    return "OK";
}

std::string WriteFilesDurably(const std::vector<std::pair<std::string, std::string>>& files,
                              FileAccess access) {
    std::vector<int> fds;
    std::string status = "OK";
    for (const auto& [path, bytes] : files) {
        int fd = -1;
        status = WriteTemp(path, bytes, access, fd);
        if (status != "OK") break;
        fds.push_back(fd);
    }
    for (std::size_t i = 0; status == "OK" && i < files.size(); ++i) {
        status = RenameTemp(files[i].first);
    }
    // The files, their folder entries and all: flushed side by side, so the
    // file system commits them together.
    if (status == "OK" && !files.empty()) {
        const auto folder = std::filesystem::path(files.front().first).parent_path();
        const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (folderFd >= 0) fds.push_back(folderFd);
        if (!SyncAll(fds)) status = Failure(files.front().first);
    }
    for (int fd : fds) ::close(fd);
    if (status != "OK") {
        for (const auto& [path, bytes] : files) ::unlink((path + ".tmp").c_str());
    }
    return status;
}

std::string AppendFileDurably(const std::string& path, std::string_view bytes) {
    // O_NOFOLLOW: never append through a link; O_NONBLOCK: a FIFO without a
    // reader fails at once instead of hanging, and is refused below anyway.
    const int fd = ::open(path.c_str(),
                          O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return Failure(path);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return Failure(path);
    }
    const bool created = info.st_size == 0;
    std::string text;
    char last = '\n';
    if (info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) != 1) last = '\n';
    if (last != '\n') text = "\r\n";
    text.append(bytes);
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    const std::string error = ok ? std::string() : Failure(path);
    if (!ok && ::ftruncate(fd, info.st_size) == 0) ::fsync(fd);
    if (::close(fd) != 0 && ok) return Failure(path);
    if (!ok) return error;
    if (created) SyncFolder(path);
    return "OK";
}

}  // namespace tillora
