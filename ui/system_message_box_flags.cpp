/*
 * Decodes the style bits of a message box into buttons, icon, default button and Escape answer.
 * For example, 0x121 gives OK and Cancel, the question icon, and Cancel as both default and Escape
 * answer.
 */
#include "ui/system_message_box_flags.h"

#include <cstddef>

namespace tillora {

namespace {

// Each mask cuts out one hex digit, which is compared as a whole number: the warning icon 0x30
// contains the bits of both 0x10 and 0x20, so testing single bits would mistake it.
constexpr unsigned kTypeMask = 0xF;
constexpr unsigned kIconMask = 0xF0;
constexpr unsigned kDefaultMask = 0xF00;

}  // namespace

MsgBoxLayout DecodeMsgBoxFlags(unsigned flags) {
    MsgBoxLayout layout;
    switch (flags & kTypeMask) {
        case kMbOkCancel:
            layout.buttons = {kIdOk, kIdCancel};
            break;
        case kMbAbortRetryIgnore:
            layout.buttons = {kIdAbort, kIdRetry, kIdIgnore};
            break;
        case kMbYesNoCancel:
            layout.buttons = {kIdYes, kIdNo, kIdCancel};
            break;
        case kMbYesNo:
            layout.buttons = {kIdYes, kIdNo};
            break;
        case kMbRetryCancel:
            layout.buttons = {kIdRetry, kIdCancel};
            break;
        // kMbOk and unlisted type values both end here, so the list is never empty and buttons[0]
        // exists.
        default:
            layout.buttons = {kIdOk};
            break;
    }
    switch (flags & kIconMask) {
        case kMbIconError:
            layout.icon = MsgBoxIcon::Error;
            break;
        case kMbIconQuestion:
            layout.icon = MsgBoxIcon::Question;
            break;
        case kMbIconWarning:
            layout.icon = MsgBoxIcon::Warning;
            break;
        case kMbIconInformation:
            layout.icon = MsgBoxIcon::Information;
            break;
        default:
            break;
    }
    std::size_t defaultIndex = 0;
    if ((flags & kDefaultMask) == kMbDefButton2) defaultIndex = 1;
    if ((flags & kDefaultMask) == kMbDefButton3) defaultIndex = 2;
    // A default beyond the last button falls back to the first: kMbDefButton3 on Yes/No gives
    // index 2 with 2 buttons, hence Yes.
    if (defaultIndex >= layout.buttons.size()) defaultIndex = 0;
    layout.defaultButton = layout.buttons[defaultIndex];

    // Esc answers Cancel where there is one and OK on a lone OK box.
    for (MsgBoxAnswer button : layout.buttons) {
        if (button == kIdCancel) layout.escapeAnswer = kIdCancel;
    }
    if (layout.buttons.size() == 1) layout.escapeAnswer = kIdOk;
    return layout;
}

}  // namespace tillora
