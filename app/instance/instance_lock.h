#pragma once

#include <QString>
#include <cstdint>

namespace tillora {

// A lock named after the instance channel, held by the one running instance
// for its whole life. The operating system drops it when the process ends,
// however it ends, so a crashed instance never blocks the next start.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock `name` without waiting; false when another holder has it.
    bool TryLock(const QString& name);

private:
    std::intptr_t handle_ = -1;  // file descriptor or mutex handle; -1 when not held
};

}  // namespace tillora
