#include "app/core/scan_hook.h"

#include "app/core/amount_value.h"
#include "payment/collection_guard.h"
#include "payment/payment_code.h"
#include "util/system_info.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

bool IsMainRowDigit(int virtualKey) {
    return virtualKey >= vk::kDigit0 && virtualKey <= vk::kDigit0 + 9;
}

// Clears Busy and tidies the buffer however the Enter's work ends.
class BusyScope {
public:
    BusyScope(Settings& para, KeyBuffer& buffer, std::int64_t tickMs)
        : para_(para), buffer_(buffer), tickMs_(tickMs) {
        para_.Busy = true;
    }
    ~BusyScope() {
        para_.Busy = false;
        buffer_.Purge(tickMs_);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Settings& para_;
    KeyBuffer& buffer_;
    std::int64_t tickMs_;
};

}  // namespace

ScanHook::ScanHook(Settings& para, ScanHookHost& host, std::string ownExeName,
                   ExeNameSource foregroundExeName)
    : para_(para),
      host_(host),
      ownExeName_(std::move(ownExeName)),
      foregroundExeName_(std::move(foregroundExeName)) {}

void ScanHook::ScanHookProc(const KeyEvent& key, std::int64_t tickMs) {
    if (key.released || para_.Busy) return;
    if (!IsMainRowDigit(key.virtualKey) && key.virtualKey != vk::kEnter) return;
    // Keys typed into this program's own windows are theirs to handle.
    if (SameTextNoCase(foregroundExeName_(), ownExeName_)) return;
    if (key.virtualKey == vk::kEnter) {
        OnEnter(tickMs);
        return;
    }
    keyBuffer_.Append(tickMs, static_cast<char>('0' + key.virtualKey - vk::kDigit0));
    keyBuffer_.Purge(tickMs);
}

void ScanHook::OnEnter(std::int64_t tickMs) {
    // A dialog that is paying is not cancelled, nor a second payment started.
    if (IsCollectionRunning()) return;
    host_.CancelCustomerCodeDialog();
    BusyScope busy(para_, keyBuffer_, tickMs);
    const bool amountSet = AmountValue(para_.CurAmount) > 0;
    const ScannedCode scanned = keyBuffer_.TakeScannedCode(tickMs);
    if (!scanned.found) return;
    if (!amountSet) {
        if (para_.SpyLdType == "P") {
            host_.BringMainToFront();
            para_.PendingCode = scanned.code + "\t" + std::to_string(tickMs);
        }
        return;
    }
    const std::string amount = para_.CurAmount;  // the floating window may change it meanwhile
    std::string payType;
    PayTypeForChannel(scanned.kind, para_.NetPay, payType);
    if (host_.CollectPayment(payType, scanned.code, amount)) {
        host_.AmountCollected(amount);
        host_.SendFloatingAmount(FixedAmount(para_).value_or("0.00"));
    }
}

ScanHook::ExeNameSource ForegroundExeNameOf(ForegroundProcess& process) {
    return [&process] { return GetProcessExeName(process.ForegroundProcessId()); };
}

std::string SyncScanHook(const Settings& para, KeyboardObserver& observer,
                         const KeyboardObserver::KeyCallback& onKey) {
    const bool wanted = para.UseWholeKeyHook == "Y";
    if (!wanted && observer.IsRunning()) observer.Stop();
    if (wanted && !observer.IsRunning()) return observer.Start(onKey);
    return "OK";
}

}  // namespace tillora
