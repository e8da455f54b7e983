/*
 * Wires the main window to the running program by filling a table of callbacks and platform
 * objects. The payment callbacks and both dialogs lead back to the one AppData::CollectPayment, so
 * its one-at-a-time rule covers them together. The settings pointer and several callbacks refer to
 * the data module without owning it, so it must outlive the returned services and the dialogs they
 * create.
 */
#include "app/app_services.h"

#include <unistd.h>

#include "app/app_data.h"
#include "capture/region_capture.h"
#include "cloud/program_update.h"
#include "cloud/update_dialogs.h"
#include "cloud/update_job.h"
#include "config/service_config.h"
#include "payment/customer_code_dialog.h"
#include "settings/account_api.h"
#include "settings_ui/settings_window.h"
#include "sound/voice_readiness.h"
#include "util/app_path.h"
#include "util/system_info.h"

namespace tillora {

MainWindowServices MakeAppServices(AppData& dataModule) {
    MainWindowServices services;
    services.para = &dataModule.SettingsRecord;
    services.ownExeName = GetProcessExeName(static_cast<long>(getpid()));

    // Owns nothing of the window's: the program may end while it runs.
    services.checkProgramUpdate = [](std::uint32_t color, const std::string& userId) {
        // The static call captures nothing, so the check needs neither the data module nor a
        // window to stay alive.
        const UpdateCheckResult result = AppData::CheckProgramUpdate(color, userId);
        return StartupUpdateResult{result.status, result.downloaded, result.installFailed};
    };
    services.accountLogin = [](const std::string& userId, const std::string& password) {
        return AccountLogin(userId, password, "").status;
    };
    services.collectPayment = [&dataModule](const std::string& payType, const std::string& code,
                                            const std::string& amount) {
        // CollectPayment writes the order's amount and number back through references, so it gets
        // local copies. Both are dropped here, and the caller learns only whether the payment
        // succeeded.
        std::string amountInOut = amount;
        std::string orderNo;
        return dataModule.CollectPayment(payType, "AliBarcodePay", code, amountInOut, orderNo);
    };
    // Sound files and audio output are looked up at each call, so the warning follows changes made
    // while the program runs.
    services.voiceReadiness = [] {
        return VoiceReadinessWarning(MissingPaymentSounds(), AudioOutputAvailable());
    };
    services.customerCodeDialog = [&dataModule](QWidget* parent, const std::string& amount) {
        // The dialog is handed over unopened: the caller owns it and decides when to run it.
        // Unlike the direct service above, it passes its own command and receives the updated
        // amount and order number.
        auto dialog = std::make_unique<CustomerCodeDialog>(
            dataModule.SettingsRecord,
            [&dataModule](const std::string& payType, const std::string& command,
                          const std::string& code, std::string& amountInOut, std::string& orderNo) {
                return dataModule.CollectPayment(payType, command, code, amountInOut, orderNo);
            },
            parent);
        dialog->PayAmount = amount;
        return std::unique_ptr<QDialog>(std::move(dialog));
    };

    services.paraSetDialog = [&dataModule](QWidget* parent, bool billPage,
                                           std::function<void()> showMain) {
        // Starts from the default services and replaces those that need the running program.
        // Finish all changes before the std::move below, which gives the whole set to the window.
        SettingsWindowServices paraSet = DefaultSettingsWindowServices(dataModule.SettingsRecord);
        paraSet.versionText = AppData::VersionText();
        paraSet.showMain = std::move(showMain);
        paraSet.captureRegion = PickRegionAndRead;
        paraSet.collectPayment = [&dataModule](const std::string& payType,
                                               const std::string& command, const std::string& code,
                                               std::string& amount, std::string& orderNo) {
            return dataModule.CollectPayment(payType, command, code, amount, orderNo);
        };
        auto dialog = std::make_unique<SettingsWindow>(std::move(paraSet), parent);
        dialog->OpenOnBillPage = billPage;
        return std::unique_ptr<QDialog>(std::move(dialog));
    };

    services.keyboardObserver = CreateKeyboardObserver();
    services.hotKey = CreateGlobalHotKey();
    services.foregroundProcess = CreateForegroundProcess();
    services.windowActivator = CreateWindowActivator();
    services.screenCapture = CreateScreenCapture();
    return services;
}

}  // namespace tillora
