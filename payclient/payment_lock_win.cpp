/*
 * Takes the payment lock as an exclusively opened file on Windows. The open handle is the lock, so
 * closing it both frees the lock and removes the file.
 */
#include "payclient/payment_lock.h"

#include <windows.h>

namespace tillora {

// A lock file opened without sharing, deleted when its handle closes.
std::unique_ptr<PaymentLock> PaymentLock::TryAcquire(const std::string& markerPath) {
    const std::string path = markerPath + ".lock";
    // Passing -1 counts the terminator too. A failed conversion leaves the name empty, so the open
    // fails and the caller gets null.
    const int size = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), size);
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    return std::unique_ptr<PaymentLock>(
        new PaymentLock(path, reinterpret_cast<std::intptr_t>(file)));
}

PaymentLock::~PaymentLock() {
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace tillora
