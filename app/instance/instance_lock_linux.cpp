/*
 * Holds a channel name for one process through an exclusive flock on a file, whose descriptor
 * stays open in handle_ for as long as the name is held.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "app/instance/instance_lock.h"

namespace tillora {
namespace {

// Beside the channel's socket: a bare name lives in the temporary folder.
QString LockFilePath(const QString& name) {
    const QString file = name + ".lock";
    return QFileInfo(file).isAbsolute() ? file : QDir::temp().filePath(file);
}

}  // namespace

InstanceLock::~InstanceLock() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool InstanceLock::TryLock(const QString& name) {
    if (handle_ >= 0) return true;
    const QByteArray path = QFile::encodeName(LockFilePath(name));
    // Close-on-exec matters here: a child program that inherited the descriptor would keep the
    // flock alive after this process ended.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    handle_ = fd;
    return true;
}

}  // namespace tillora
