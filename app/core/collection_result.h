#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/core/floating_message.h"
#include "payment/collect_outcome.h"
#include "settings/settings.h"

namespace tillora {

// How long the ending of a collection stays on the floating window and the
// main window.
inline constexpr int kResultShownMs = 3000;

// A collection's ending as the cashier reads it: paid (green), refused or
// failed (red, with the reason), unconfirmed (amber, with the order number).
struct CollectionResult {
    enum class Tone { Paid, Refused, Unconfirmed };
    Tone tone = Tone::Refused;
    std::string text;
};

CollectionResult DescribeCollection(const CollectOutcome& outcome);

// An amount to collect that is new, not the clearing after a collection:
// above 0 and not the fixed amount.
bool IsNewAmount(std::string_view amount, const Settings& para);

// Keeps a collection's ending on the floating window for kResultShownMs.
// What the messages ask to show meanwhile waits for its end, except a new
// amount to collect, which ends it at once; the collection's own clearing
// (no amount, 0.00, or the fixed amount coming back) and the amount shown
// before, sent again (the OCR capture re-reads the POS screen), wait.
class ResultHold {
public:
    void Start() {
        holding_ = true;
        shownBefore_ = display_;
    }
    bool Holding() const { return holding_; }
    // A display that a message asks for: true when it is shown now.
    bool Admit(const FloatingMessageResult& display, const Settings& para);
    // The hold's end: the last display asked for, if any.
    std::optional<FloatingMessageResult> End();

private:
    bool SameAmountShownBefore(const FloatingMessageResult& display) const;

    bool holding_ = false;
    std::optional<FloatingMessageResult> display_;
    std::optional<FloatingMessageResult> shownBefore_;
};

}  // namespace tillora
