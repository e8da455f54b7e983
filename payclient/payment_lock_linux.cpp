#include "payclient/payment_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tillora {

// The lock file sits beside the marker and goes with the lock; a holder that
// took a file someone just removed tries again on the new one.
std::unique_ptr<PaymentLock> PaymentLock::TryAcquire(const std::string& markerPath) {
    const std::string path = markerPath + ".lock";
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return nullptr;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            return nullptr;
        }
        struct stat held {};
        struct stat named {};
        if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
            return std::unique_ptr<PaymentLock>(new PaymentLock(path, fd));
        }
        close(fd);
    }
    return nullptr;
}

PaymentLock::~PaymentLock() {
    unlink(path_.c_str());
    close(static_cast<int>(handle_));
}

}  // namespace tillora
