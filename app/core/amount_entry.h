#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/core/collect_rules.h"
#include "settings/settings.h"
#include "util/clock.h"

namespace tillora {

inline constexpr char kAmountLimitText[] = "输入金额超过收款限额，请检查！";
inline constexpr double kAmountLimit = 5000;
// A code scanned first is collected by "收款" only within this time.
inline constexpr std::int64_t kScanFirstMs = 30000;

// What the amount entry asks of the main window.
class AmountView {
public:
    virtual ~AmountView() = default;
    // KeypadPanel shows `displayText`, which goes on to the floating window
    // as WM_POPINFO -1 (when it exists).
    virtual void ShowAmount(const std::string& displayText) = 0;
    // The warning panel (ShowWarning); never called with an empty text.
    virtual void ShowWarning(const std::string& text) = 0;
    // (Re)starts the one-shot TimerNum; its tick calls TimerNumTimer().
    virtual void StartDigitTimer(int intervalMs) = 0;
};

// The main window's customer-code dialog road (CollectWithDialog): true when
// the dialog closed with a successful payment.
class CollectDialog {
public:
    virtual ~CollectDialog() = default;
    virtual bool CollectWithDialog(const std::string& amount) = 0;
};

// The main window's amount: keypad and keyboard input checked against the
// collection rules, the typing-or-scanner timing of keyboard digits, and the
// collect button. The window checks the login and start-up guards and gives
// the focus back to KeypadPanel.
class AmountEntry {
public:
    AmountEntry(AmountView& view, const Clock& clock);

    // One keypad key ("BNum..." name and its caption).
    void PressKeypadKey(std::string_view name, std::string_view caption);
    // "OK", or why `key` may not follow the amount (empty: refuse silently).
    std::string CheckAmountKey(std::string_view key);
    // A digit from the keyboard: applied once KeyTimeOut ms have passed with
    // no further digit. A digit KeyTimeOut ms or less after the previous one
    // marks a scanner burst: every digit of it is dropped, the pending one too.
    void TimedDigitKey(std::string_view name, std::string_view caption, int keyTimeOutMs);
    void TimerNumTimer();
    // FormKeyDown with a virtual-key code; true when it asks to click "收款".
    bool KeyDown(int virtualKey, int keyTimeOutMs);

    // CollectButtonClick after its guards: collects with a code scanned first in the
    // last 30 s (scan-first mode), else opens the dialog.
    void CollectButtonClick(Settings& para, PaymentCollector& collector, CollectDialog& dialog);
    // CollectWithDialog after the dialog closed: the amount is cleared when
    // paid, or when the dialog's amount was not the floating window's.
    void CollectDialogClosed(const std::string& amount, bool paid, const std::string& curAmount);
    // Another road (the scanner hook) collected `amount`: when the display
    // shows that typed amount it is cleared, and the fixed amount comes back.
    void AmountCollectedElsewhere(const std::string& amount, const Settings& para);
    // CollectWithDialog's last step (also after an error): the fixed amount
    // goes back on the display.
    void ShowFixedAmount(const Settings& para);

    const std::string& AmountText() const { return amountText_; }
    const std::string& DisplayText() const { return displayText_; }
    bool ScanBurst() const { return scanBurst_; }

private:
    void ShowAmountText();
    void ApplyPendingDigit();

    AmountView& view_;
    const Clock& clock_;
    std::string amountText_;
    std::string displayText_ = " ";
    std::optional<std::int64_t> lastDigitTick_;
    bool scanBurst_ = false;
    int keyTimeOutMs_ = 0;
    std::optional<std::pair<std::string, std::string>> pending_;  // name, caption
};

}  // namespace tillora
