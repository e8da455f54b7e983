/*
 * Tells whether a file is busy by trying to open and lock it, and adds owner permissions ahead of
 * a delete.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "cloud/update_files.h"

namespace tillora {

bool FileInUse(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    // A running executable refuses O_RDWR (ETXTBSY); other users hold a lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return true;
    // LOCK_NB fails at once where a plain LOCK_EX would wait for the holder; closing the
    // descriptor releases the lock.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

void ClearFileAttributes(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow,
                    ec);
}

}  // namespace tillora
