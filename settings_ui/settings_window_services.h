#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "capture/region_capture.h"
#include "print/receipt_printer.h"
#include "settings/account_api.h"
#include "settings/settings.h"
#include "settings_ui/bill_range.h"
#include "settings_ui/settings_rules.h"

class QWidget;

namespace tillora {

// What the settings window uses from the rest of the program. The blocking
// ones (login, bill pages) run off the UI thread; the others on it.
struct SettingsWindowServices {
    Settings* para = nullptr;      // the data module's settings record
    std::string settingsFileName;  // "" = the program folder's default file
    std::string versionText;

    // Blocking.
    std::function<AccountLoginResult(const std::string& userId, const std::string& password,
                                     const std::string& shopName)>
        accountLogin = AccountLogin;
    FlowListFunction getFlowList = GetFlowList;

    // The data module's collect operation ("CheckPay", "ClearPay"); it shows
    // its own progress and failures.
    std::function<bool(const std::string& payType, const std::string& command,
                       const std::string& customerCode, std::string& amount, std::string& orderNo)>
        collectPayment;
    // Receipt printing with the settings record: "OK" or the printer's message.
    std::function<std::string(const std::vector<std::string>& request, const Settings& para)>
        printReceipt;
    // The region picker with its trial reading; the button does nothing without it.
    std::function<RegionCapture(QWidget* parent, const QString& appDir)> captureRegion;
    // Brings the main window back after a region capture ("ShowMain").
    std::function<void()> showMain;

    // Setup checks. Blocking: plays the test announcement ("OK" or why not).
    std::function<std::string()> playTestSound;
    // Starting with the desktop session; the switch is hidden without them.
    std::function<bool()> autostartOn;
    std::function<std::string(bool on)> setAutostart;  // "OK" or why not

    // Lists built when the window is shown.
    std::function<std::vector<std::string>()> listPrinters;
    std::function<std::vector<SerialPortEntry>()> listSerialPorts;

    // Messages: the program's dialog, its confirmation and the default error box.
    std::function<void(const QString&)> showInfo;
    std::function<bool(const QString&)> confirm;
    std::function<void(const QString&)> showError;
    // The file the bill export writes, offering `suggested`; empty when the
    // user cancels.
    std::function<QString(QWidget* parent, const QString& suggested)> askExportFile;

    // Bill page: prints lines of the receipt line format (the day's slip)
    // with the settings record: "OK" or the printer's message.
    std::function<std::string(const std::vector<std::string>& lines, const Settings& para)>
        printLines = PrintReceiptLines;
};

// The real printers, serial ports, printing and dialogs filled in; login and
// bill pages call the account web server.
SettingsWindowServices DefaultSettingsWindowServices(Settings& para);

}  // namespace tillora
