#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "app/instance/instance_channel.h"

namespace tillora {

// The runtime folder belongs to one login session; without it the user id
// keeps users apart in the shared temporary folder.
QString InstanceChannelName(const QString& title) {
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QFileInfo(runtimeDir).isDir()) {
        return QDir(runtimeDir).filePath(title);
    }
    return title + "-" + QString::number(getuid());
}

}  // namespace tillora
