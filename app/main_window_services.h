#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foreground_process.h"
#include "platform/global_hot_key.h"
#include "platform/keyboard_observer.h"
#include "platform/screen_capture.h"
#include "platform/window_activator.h"
#include "settings/settings.h"
#include "util/clock.h"

class QWidget;

namespace tillora {

// Status text and flag of the start-up's update check.
struct StartupUpdateResult {
    std::string status;  // "OK" or the message
    bool installed = false;
    bool installFailed = false;  // an update came but was not installed; the program goes on
};

// What the main window uses from the data module, the payment dialogs and
// the platform. The blocking calls are run off the UI thread by the window.
struct MainWindowServices {
    Settings* para = nullptr;      // the data module's settings record
    std::string settingsFileName;  // "" = the program folder's default file
    std::string ownExeName;        // this program's executable file name
    const Clock* clock = &SystemClock();

    // Blocking: the cloud update check (download dialog included) with the
    // dialog's background colour (0xRRGGBB) and the user number.
    std::function<StartupUpdateResult(std::uint32_t color, const std::string& userId)>
        checkProgramUpdate;
    // Blocking: the account login; "OK" or the message.
    std::function<std::string(const std::string& userId, const std::string& password)> accountLogin;
    // The data module's CollectPayment with "AliBarcodePay" and no order number.
    std::function<bool(const std::string& payType, const std::string& code,
                       const std::string& amount)>
        collectPayment;
    // A customer-code dialog for `amount`; modal result 1 means paid.
    std::function<std::unique_ptr<QDialog>(QWidget* parent, const std::string& amount)>
        customerCodeDialog;
    // Blocking: with voice announcements on, what keeps them from being heard
    // (missing sound files, no audio output); empty when nothing does.
    std::function<std::string()> voiceReadiness;
    // Opens the OCR capture source; shows its own errors.
    std::function<void()> startAmountCapture;
    // The settings window, on the bill page when asked; `showMain` brings the
    // main window back after a region capture. Modal result 1 means saved.
    std::function<std::unique_ptr<QDialog>(QWidget* parent, bool billPage,
                                           std::function<void()> showMain)>
        paraSetDialog;

    // Marks the program to be started again, with the same arguments, once
    // the main window has closed; none: no restart is offered.
    std::function<void()> restartProgram;

    std::unique_ptr<KeyboardObserver> keyboardObserver;
    std::unique_ptr<GlobalHotKey> hotKey;
    std::unique_ptr<ForegroundProcess> foregroundProcess;
    std::unique_ptr<WindowActivator> windowActivator;
    std::unique_ptr<ScreenCapture> screenCapture;  // the OCR timer's screen copies
};

}  // namespace tillora
