#pragma once

#include <memory>
#include <string>

#include "util/file_lock.h"

namespace tillora {

// The running payment's claim on its marker: a lock file beside the marker
// ("<marker>.lock"), locked from before the marker is written until the
// payment is settled or left unsettled, and released by the process's end
// at the latest. A marker whose payment is not running belongs to nobody.
using PaymentLock = std::shared_ptr<FileLock>;

// The lock file of a marker.
std::string PaymentLockPath(const std::string& markerPath);

// Locks the marker's payment (creating OnlinePay when missing), waiting while
// another process holds it. Null with `error` set when that is impossible.
// The lock file is deleted when the lock goes.
PaymentLock LockPayment(const std::string& markerPath, std::string& error);

// True while some process (this one included) holds the marker's payment lock.
bool IsPaymentRunning(const std::string& markerPath);

}  // namespace tillora
