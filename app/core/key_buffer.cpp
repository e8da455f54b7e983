#include "app/core/key_buffer.h"

#include <algorithm>

#include "payment/payment_code.h"

namespace tillora {

void KeyBuffer::Append(std::int64_t tickMs, char digit) {
    keys_.push_back({tickMs, digit});
}

void KeyBuffer::Purge(std::int64_t nowMs) {
    std::erase_if(keys_, [nowMs](const Key& key) { return IsOld(key, nowMs); });
}

ScannedCode KeyBuffer::TakeScannedCode(std::int64_t nowMs) {
    ScannedCode result;
    auto newest = keys_.rbegin();
    while (newest != keys_.rend() && !IsOld(*newest, nowMs)) ++newest;
    for (auto key = newest.base(); key != keys_.end(); ++key) result.code += key->digit;
    result.kind = ClassifyPaymentCode(result.code);
    result.found = result.kind != kCodeUnknown;
    keys_.clear();
    return result;
}

}  // namespace tillora
