/*
 * Turns a floating-window message into an action for the window to carry out; only an amount
 * message changes the settings, through CurAmount.
 */
#include "app/core/floating_message.h"

#include "app/core/amount_value.h"
#include "app/core/hot_key_table.h"
#include "util/amount_text.h"
#include "util/text_utils.h"

namespace tillora {

FloatingMessageResult HandleFloatingMessage(Settings& para, int wParam, std::string_view text) {
    const std::string trimmed(TrimText(text));
    switch (wParam) {
        case kPopAmount: {
            // Empty text stores "0.00" but returns an empty label, so the stored amount is reset
            // while the window shows nothing.
            const std::string amount = trimmed.empty() ? "0.00" : trimmed;
            if (ParseAmountCents(amount)) para.CurAmount = amount;
            return {FloatingMessageResult::Action::ShowAmount, trimmed};
        }
        case kPopShowMain:
            if (SameTextNoCase(trimmed, kShowMainText)) {
                return {FloatingMessageResult::Action::ShowMainWindow, {}};
            }
            return {};
        case kPopStatus:
            return {FloatingMessageResult::Action::ShowStatus, trimmed};
        default:
            return {};
    }
}

bool WantsCollectOnShowMain(const Settings& para, std::string_view mainDisplayText) {
    // The display text may end in a blank, so it is trimmed first: "12.50 " matches a CurAmount of
    // "12.50".
    return AmountValue(para.CurAmount) > 0 && para.CurAmount != TrimText(mainDisplayText);
}

}  // namespace tillora
