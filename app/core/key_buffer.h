#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace tillora {

// What the digits typed just before an Enter make.
struct ScannedCode {
    bool found = false;  // the code is a WeChat Pay or Alipay payment code
    std::string code;
    int kind = -1;  // ClassifyPaymentCode's kind
};

// The digits the keyboard hook saw in other programs, newest last. A payment
// code is the digits of the last second before its Enter.
class KeyBuffer {
public:
    static constexpr std::int64_t kCodeWindowMs = 1000;

    void Append(std::int64_t tickMs, char digit);
    // PurgeKeyBuffer: drops the digits older than the code window.
    void Purge(std::int64_t nowMs);
    // TakeScannedCode: the digits of the code window, classified; the buffer
    // is emptied in every case.
    ScannedCode TakeScannedCode(std::int64_t nowMs);

    std::size_t Size() const { return keys_.size(); }

private:
    struct Key {
        std::int64_t tickMs;
        char digit;
    };
    static bool IsOld(const Key& key, std::int64_t nowMs) {
        return nowMs - key.tickMs > kCodeWindowMs;
    }

    std::deque<Key> keys_;
};

}  // namespace tillora
