/*
 * Words the ending of a collection for the cashier and decides what may replace it on the floating
 * window. During a hold, Admit records each requested display and lets through only a new amount;
 * End then returns the latest one recorded.
 */
#include "app/core/collection_result.h"

#include "app/core/amount_value.h"
#include "app/core/collect_rules.h"
#include "payment/payment_code.h"
#include "util/amount_text.h"

namespace tillora {
bool IsNewAmount(std::string_view amount, const Settings& para) {
    const auto cents = ParseAmountCents(TrimText(amount));
    if (!cents || *cents <= 0) return false;
    const auto fixed = FixedAmount(para);
    // Compares cents, not text, so a fixed amount of "5.00" also matches "5".
    return !fixed || ParseAmountCents(*fixed) != cents;
}

CollectionResult DescribeCollection(const CollectOutcome& outcome) {
    switch (outcome.ending) {
        case CollectOutcome::Ending::Paid: {
            std::string text = "收款成功 ¥" + outcome.amount;
            if (outcome.kind == kCodeWeChat || outcome.kind == kCodeAlipay) {
                text += " " + PayKindName(outcome.kind);
            }
            // An order of "10.00" with "9.50" received adds " 实收 ¥9.50"; equal values written
            // differently add nothing.
            if (!outcome.received.empty() &&
                ParseAmountCents(outcome.received) != ParseAmountCents(outcome.amount)) {
                text += " 实收 ¥" + outcome.received;
            }
            return {CollectionResult::Tone::Paid, text};
        }
        case CollectOutcome::Ending::Unconfirmed:
            return {CollectionResult::Tone::Unconfirmed,
                    "付款未确认 ¥" + outcome.amount + " 订单号 " + outcome.outTradeNo};
        case CollectOutcome::Ending::Refused:
        case CollectOutcome::Ending::Failed:
            break;
    }
    return {CollectionResult::Tone::Refused,
            outcome.reason.empty() ? "收款失败" : "收款失败：" + outcome.reason};
}

bool ResultHold::Admit(const FloatingMessageResult& display, const Settings& para) {
    // Recorded before the decision, so that a display held back now is still there for End.
    display_ = display;
    if (!holding_) return true;
    if (display.action != FloatingMessageResult::Action::ShowAmount ||
        !IsNewAmount(display.labelText, para) || SameAmountShownBefore(display)) {
        return false;
    }
    holding_ = false;
    return true;
}

// Compares with the display from when the hold started, not with display_, which Admit has just
// overwritten.
bool ResultHold::SameAmountShownBefore(const FloatingMessageResult& display) const {
    return shownBefore_ && shownBefore_->action == FloatingMessageResult::Action::ShowAmount &&
           ParseAmountCents(TrimText(shownBefore_->labelText)) ==
               ParseAmountCents(TrimText(display.labelText));
}

// display_ is kept, not cleared: the next Start takes it as the amount shown before.
std::optional<FloatingMessageResult> ResultHold::End() {
    holding_ = false;
    return display_;
}

}  // namespace tillora
