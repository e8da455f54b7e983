/*
 * Guards one payment with a lock file next to its marker. LockPayment and IsPaymentRunning must
 * both take the path from PaymentLockPath, or the check would look at another file.
 */
#include "payclient/pay_lock.h"

#include <filesystem>

#include "util/file_path.h"

namespace tillora {

std::string PaymentLockPath(const std::string& markerPath) {
    return markerPath + ".lock";
}

PaymentLock LockPayment(const std::string& markerPath, std::string& error) {
    const std::filesystem::path folder = FilePath(markerPath).parent_path();
    std::error_code ec;
    // The lock file needs its folder, which may not exist before the first payment.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "无法创建目录：" + PathText(folder) + "（" + ec.message() + "）";
        return nullptr;
    }
    std::unique_ptr<FileLock> lock = FileLock::TryAcquire(PaymentLockPath(markerPath), error);
    if (!lock) return nullptr;
    lock->RemoveOnRelease();
    return PaymentLock(std::move(lock));
}

bool IsPaymentRunning(const std::string& markerPath) {
    return IsFileLocked(PaymentLockPath(markerPath));
}

}  // namespace tillora
