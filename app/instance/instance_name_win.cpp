#include <windows.h>

#include "app/instance/instance_name.h"
#include "encoding/wide_win.h"

namespace tillora {

// Named pipes are machine-wide: the session id and the user keep the
// instances of different sessions and users apart.
std::string SessionChannelName(const std::string& title) {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    wchar_t user[257] = {};
    DWORD size = 257;
    if (!GetUserNameW(user, &size)) user[0] = L'\0';
    return title + "-" + std::to_string(session) + "-" + WideToUtf8(user);
}

}  // namespace tillora
