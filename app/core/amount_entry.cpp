#include "app/core/amount_entry.h"

#include "app/core/amount_value.h"
#include "platform/key_event.h"
#include "util/amount_text.h"
#include "util/number_text.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

constexpr char kClearName[] = "BNumClear";
constexpr char kClearCaption[] = "清除";

bool IsDigitOrDot(std::string_view caption) {
    return caption.size() == 1 && (caption[0] == '.' || (caption[0] >= '0' && caption[0] <= '9'));
}

// The pending scan-first code when it is younger than kScanFirstMs.
std::optional<std::string> FreshPendingCode(const Settings& para, std::int64_t nowMs) {
    if (para.SpyLdType != "P") return std::nullopt;
    const auto tab = para.PendingCode.find('\t');
    if (tab == std::string::npos) return std::nullopt;
    const std::string tick = para.PendingCode.substr(tab + 1);
    if (!IsInt64Str(tick) || nowMs - std::stoll(tick) >= kScanFirstMs) return std::nullopt;
    return para.PendingCode.substr(0, tab);
}

}  // namespace

AmountEntry::AmountEntry(AmountView& view, const Clock& clock) : view_(view), clock_(clock) {}

void AmountEntry::PressKeypadKey(std::string_view name, std::string_view caption) {
    if (!SameTextNoCase(name.substr(0, 4), "BNum")) return;
    if (amountText_.starts_with('.')) amountText_.insert(0, "0");
    if (IsDigitOrDot(caption)) {
        const std::string status = CheckAmountKey(caption);
        if (status != "OK") {
            if (!status.empty()) view_.ShowWarning(status);
            return;
        }
        amountText_ += caption;
        ShowAmountText();
    }
    if (SameTextNoCase(name, kClearName)) {
        amountText_.clear();
        ShowAmountText();
    }
    if (SameTextNoCase(name, "BNumBack") && !amountText_.empty()) {
        amountText_.pop_back();
        ShowAmountText();
    }
}

std::string AmountEntry::CheckAmountKey(std::string_view key) {
    if (key == "." && amountText_.empty()) amountText_ = "0";
    if (const auto dot = amountText_.find('.'); dot != std::string::npos) {
        if (key == "." || amountText_.size() - dot > 2) return {};
    }
    std::string candidate = amountText_ + std::string(key);
    if (candidate.ends_with('.')) candidate += '0';
    if (AmountValue(candidate) > kAmountLimit) return kAmountLimitText;
    return "OK";
}

void AmountEntry::TimedDigitKey(std::string_view name, std::string_view caption, int keyTimeOutMs) {
    const std::int64_t now = clock_.TickMs();
    // A digit no later than KeyTimeOut after the previous digit, dropped or
    // not, belongs to a scanner burst: so is the whole burst, however long.
    const bool burst = lastDigitTick_ && now - *lastDigitTick_ <= keyTimeOutMs;
    lastDigitTick_ = now;
    keyTimeOutMs_ = keyTimeOutMs;
    if (burst) {
        scanBurst_ = true;
        pending_.reset();
        return;
    }
    // A pending digit no digit followed within KeyTimeOut was typed by hand,
    // even when its timer has not come yet.
    ApplyPendingDigit();
    scanBurst_ = false;
    pending_ = std::make_pair(std::string(name), std::string(caption));
    view_.StartDigitTimer(keyTimeOutMs);
}

void AmountEntry::TimerNumTimer() {
    if (!pending_ || !lastDigitTick_) return;
    // A timer on time can come before a burst digit due at the same moment:
    // wait until KeyTimeOut has really passed without a digit.
    const std::int64_t quiet = clock_.TickMs() - *lastDigitTick_;
    if (quiet <= keyTimeOutMs_) {
        view_.StartDigitTimer(static_cast<int>(keyTimeOutMs_ - quiet + 1));
        return;
    }
    ApplyPendingDigit();
}

void AmountEntry::ApplyPendingDigit() {
    if (!pending_ || scanBurst_) return;
    const auto [name, caption] = *pending_;
    pending_.reset();
    PressKeypadKey(name, caption);
}

bool AmountEntry::KeyDown(int virtualKey, int keyTimeOutMs) {
    for (const int first : {vk::kDigit0, vk::kNumpad0}) {
        if (virtualKey >= first && virtualKey <= first + 9) {
            const std::string digit(1, static_cast<char>('0' + virtualKey - first));
            TimedDigitKey("BNum" + digit, digit, keyTimeOutMs);
            return false;
        }
    }
    constexpr int kImeProcessKey = 229;
    switch (virtualKey) {
        case vk::kPeriod:
        case vk::kDecimal:
        case kImeProcessKey:
            PressKeypadKey("BNumDot", ".");
            break;
        case vk::kBack:
            PressKeypadKey("BNumBack", "←");
            break;
        case vk::kEscape:
            if (!amountText_.empty()) PressKeypadKey(kClearName, kClearCaption);
            break;
        case vk::kEnter:
            return true;
        default:
            break;
    }
    return false;
}

void AmountEntry::CollectButtonClick(Settings& para, PaymentCollector& collector,
                                     CollectDialog& dialog) {
    // The display text goes on as it is (its blank tells a typed amount from
    // the floating window's); the amount it shows must be one of a fen or more.
    const std::string amount = displayText_;
    const auto cents = ParseAmountCents(TrimText(amount));
    if (!cents || *cents < 1) return;
    if (const auto code = FreshPendingCode(para, clock_.TickMs())) {
        CollectWithCode(collector, para, *code, amount);
        para.PendingCode.clear();
        PressKeypadKey(kClearName, kClearCaption);
        return;
    }
    para.PendingCode.clear();
    dialog.CollectWithDialog(amount);
}

void AmountEntry::CollectDialogClosed(const std::string& amount, bool paid,
                                      const std::string& curAmount) {
    if (paid || amount != curAmount) PressKeypadKey(kClearName, kClearCaption);
}

void AmountEntry::AmountCollectedElsewhere(const std::string& amount, const Settings& para) {
    if (amountText_.empty() || TrimText(displayText_) != TrimText(amount)) return;
    PressKeypadKey(kClearName, kClearCaption);
    ShowFixedAmount(para);
}

void AmountEntry::ShowFixedAmount(const Settings& para) {
    const auto fixed = FixedAmount(para);
    if (!fixed) return;
    displayText_ = *fixed;
    view_.ShowAmount(displayText_);
}

void AmountEntry::ShowAmountText() {
    displayText_ = amountText_ + " ";
    view_.ShowAmount(displayText_);
}

}  // namespace tillora
