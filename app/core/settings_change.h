#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace tillora {

// What the running program must redo after the settings window saved: each
// saved change is either taken up at once or named for the next start.
struct SettingsChange {
    bool scanHook = false;            // UseWholeKeyHook
    bool hotKey = false;              // HotKeyMain
    bool halfTransparent = false;     // PopFormHalfTran
    bool serialCapture = false;       // mode "V" entered or left, or its ports or rate
    bool ocrCapture = false;          // mode "O" entered or left, or its region
    bool pendingCodeDropped = false;  // scan-first mode left with a code waiting
    // The amount the next scan collects once the amount source changed:
    // the new fixed amount, or "0.00" so nothing of the old source stays armed.
    std::optional<std::string> rearmAmount;
    // Changes the running program takes up only at its next start.
    std::vector<std::string> atNextStart;
};

SettingsChange CompareSettings(const Settings& before, const Settings& after);

// The notice for changes that wait for the next start, "" when there are none.
std::string NextStartNotice(const std::vector<std::string>& atNextStart);

}  // namespace tillora
