#pragma once

#include <vector>

namespace tillora {

// The system message box's style bits and answer codes, as the callers pass
// and read them (the Windows values).
enum MsgBoxFlag : unsigned {
    kMbOk = 0x0,
    kMbOkCancel = 0x1,
    kMbAbortRetryIgnore = 0x2,
    kMbYesNoCancel = 0x3,
    kMbYesNo = 0x4,
    kMbRetryCancel = 0x5,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconWarning = 0x30,
    kMbIconInformation = 0x40,
    kMbDefButton2 = 0x100,
    kMbDefButton3 = 0x200,
};

enum MsgBoxAnswer {
    kIdOk = 1,
    kIdCancel = 2,
    kIdAbort = 3,
    kIdRetry = 4,
    kIdIgnore = 5,
    kIdYes = 6,
    kIdNo = 7,
};

enum class MsgBoxIcon { None, Error, Question, Warning, Information };

// What a flags value asks for: the buttons in order (as answer codes), the
// default one, the answer of Esc and the close box (0: none named, the box
// then picks its "No" button) and the icon.
struct MsgBoxLayout {
    std::vector<MsgBoxAnswer> buttons;
    MsgBoxAnswer defaultButton = kIdOk;
    int escapeAnswer = 0;
    MsgBoxIcon icon = MsgBoxIcon::None;
};

MsgBoxLayout DecodeMsgBoxFlags(unsigned flags);

}  // namespace tillora
