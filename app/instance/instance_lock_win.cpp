#include <windows.h>

#include "app/instance/instance_lock.h"

namespace tillora {

InstanceLock::~InstanceLock() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool InstanceLock::TryLock(const QString& name) {
    if (handle_ != -1) return true;
    // A named mutex of the session; whoever created it first holds the name.
    const std::wstring mutexName = (QStringLiteral("Local\\") + name + ".lock").toStdWString();
    HANDLE mutex = CreateMutexW(nullptr, TRUE, mutexName.c_str());
    if (mutex == nullptr) return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(mutex);
    return true;
}

}  // namespace tillora
