#pragma once

#include <string>
#include <string_view>

#include "settings/settings.h"

namespace tillora {

// WParam meanings of WM_POPINFO, the floating window's one message.
inline constexpr int kPopAmount = -1;    // an amount: shown, and kept as CurAmount
inline constexpr int kPopShowMain = -2;  // "ShowMain": bring up the main window
inline constexpr int kPopStatus = -3;    // a status text

// What the floating window does with one WM_POPINFO.
struct FloatingMessageResult {
    enum class Action {
        None,
        ShowAmount,      // label: 22-pixel black text on the window's white
        ShowStatus,      // label: 9-pixel white text on light red (8421631)
        ShowMainWindow,  // ShowMainWindow
    };
    Action action = Action::None;
    std::string labelText;
};

// Handles WM_POPINFO: the text is trimmed; an amount that is a number
// becomes CurAmount (an empty one counts as "0.00"), another text leaves
// CurAmount as it was. Call it synchronously: senders rely on CurAmount
// being set when it returns.
FloatingMessageResult HandleFloatingMessage(Settings& para, int wParam, std::string_view text);

// ShowMainWindow, once the main window was not active and has been brought
// up: true when CurAmount is a number above 0 that the main window does not
// show yet, so the customer-code dialog opens for it.
bool WantsCollectOnShowMain(const Settings& para, std::string_view mainDisplayText);

}  // namespace tillora
