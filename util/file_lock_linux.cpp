/*
 * Takes an exclusive lock by opening the lock file and calling flock on the descriptor, which the
 * FileLock object then owns until its destructor closes it. Since a holder may delete the file on
 * release, Acquire checks after locking that the path still leads to the file it locked, and
 * starts over if not. IsFileLocked probes through a descriptor of its own, so it also notices a
 * lock held by this process.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/file_lock.h"

namespace tillora {

struct FileLock::Handle {
    int fd = -1;
};

FileLock::FileLock(std::string path, std::unique_ptr<Handle> handle)
    : path_(std::move(path)), handle_(std::move(handle)) {}

namespace {

// True when `fd` is still the file named `path`: a holder that deletes the
// file on release leaves a waiter locking a file nobody else can see.
bool StillNamed(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

std::unique_ptr<FileLock> FileLock::Acquire(const std::string& path, std::string& error) {
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = "无法打开锁文件：" + path + "（" + std::strerror(errno) + "）";
            return nullptr;
        }
        int rc = 0;
        // A signal can interrupt the wait without the lock being taken, so only other errors end
        // it.
        while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (rc != 0) {
            error = "无法锁定文件：" + path + "（" + std::strerror(errno) + "）";
            ::close(fd);
            return nullptr;
        }
        if (!StillNamed(fd, path)) {
            ::close(fd);
            // The locked file was deleted or replaced meanwhile, and another process may already
            // hold the new file at this path, so open again.
            continue;
        }
        auto handle = std::make_unique<Handle>();
        handle->fd = fd;
        return std::unique_ptr<FileLock>(new FileLock(path, std::move(handle)));
    }
}

FileLock::~FileLock() {
    if (remove_) ::unlink(path_.c_str());
    ::close(handle_->fd);  // closing drops the lock
}

bool IsFileLocked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Only EWOULDBLOCK means another holder. If the attempt succeeds, closing the descriptor gives
    // the lock back at once.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

}  // namespace tillora
