#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace tillora {

// An exclusive lock on one payment, shared by every process on the program
// folder (the app, tillora-cli, a second desk): the payment that runs holds
// it, recovery skips what it cannot take. Released by the destructor or when
// the holding process ends, however it ends.
class PaymentLock {
public:
    // The lock of the payment whose marker is `markerPath`, or null when
    // another holder has it.
    static std::unique_ptr<PaymentLock> TryAcquire(const std::string& markerPath);
    ~PaymentLock();
    PaymentLock(const PaymentLock&) = delete;
    PaymentLock& operator=(const PaymentLock&) = delete;

private:
    PaymentLock(std::string path, std::intptr_t handle) : path_(std::move(path)), handle_(handle) {}
    std::string path_;
    std::intptr_t handle_;
};

}  // namespace tillora
