#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/core/collect_rules.h"
#include "app/core/key_buffer.h"
#include "platform/foreground_process.h"
#include "platform/key_event.h"
#include "platform/keyboard_observer.h"
#include "settings/settings.h"

namespace tillora {

// Where BringMainToFront clicks: a point on the main window's title bar.
inline constexpr int kMainFrontClickX = 150;
inline constexpr int kMainFrontClickY = 20;

// What the keyboard hook asks of the windows.
class ScanHookHost : public PaymentCollector {
public:
    // Closes an open customer-code dialog as cancelled (modal result 2).
    virtual void CancelCustomerCodeDialog() = 0;
    // Restores the main window when minimised and lifts it with a click
    // (WindowActivator, at kMainFrontClickX/Y).
    virtual void BringMainToFront() = 0;
    // WM_POPINFO -1 to the floating window, when it exists.
    virtual void SendFloatingAmount(const std::string& amount) = 0;
    // The hook collected `amount`: a window still showing it as the sale's
    // amount lets it go, so the sale is not offered for a second collection.
    virtual void AmountCollected(const std::string& amount) = 0;
};

// The scanner keyboard hook: catches a payment code scanned into another
// program and collects the current amount with it, or keeps it in the
// scan-first mode. Runs on the user-interface thread; keys arrive there in
// order through KeyEventBridge, each with the tick it was typed at.
class ScanHook {
public:
    // Executable file name of the foreground window's program.
    using ExeNameSource = std::function<std::string()>;

    ScanHook(Settings& para, ScanHookHost& host, std::string ownExeName,
             ExeNameSource foregroundExeName);

    // One key event. A collection runs inside this call with Busy set; keys
    // arriving meanwhile (nested event loops) are ignored. An error of the
    // collection propagates after Busy is cleared.
    void ScanHookProc(const KeyEvent& key, std::int64_t tickMs);

    const KeyBuffer& Buffer() const { return keyBuffer_; }

private:
    void OnEnter(std::int64_t tickMs);

    Settings& para_;
    ScanHookHost& host_;
    std::string ownExeName_;
    ExeNameSource foregroundExeName_;
    KeyBuffer keyBuffer_;
};

// The executable file name of the foreground program, through `process`
// (which must outlive the answer).
ScanHook::ExeNameSource ForegroundExeNameOf(ForegroundProcess& process);

// Starts the observer when UseWholeKeyHook is "Y" and stops it otherwise:
// at set-up, after the settings window closed with OK, at the end (with the
// setting cleared). "OK", or the observer's reason when it cannot start.
std::string SyncScanHook(const Settings& para, KeyboardObserver& observer,
                         const KeyboardObserver::KeyCallback& onKey);

}  // namespace tillora
