#include <windows.h>

#include "app/instance/instance_channel.h"

namespace tillora {

// Named pipes are machine-wide: the session id and the user keep the
// instances of different sessions and users apart.
QString InstanceChannelName(const QString& title) {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    wchar_t user[257] = {};
    DWORD size = 257;
    GetUserNameW(user, &size);
    return title + "-" + QString::number(session) + "-" + QString::fromWCharArray(user);
}

}  // namespace tillora
