#include "app/app_services.h"

#include <unistd.h>

#include "app/dm_revav.h"
#include "cloud/program_update.h"
#include "cloud/update_job.h"
#include "cloud/yun_update_dialogs.h"
#include "config/service_config.h"
#include "payment/sk_bar_code.h"
#include "settings/account_api.h"
#include "util/app_path.h"
#include "util/system_info.h"

namespace tillora {

MainFormServices MakeAppServices(TDmReVav& dataModule) {
    MainFormServices services;
    services.para = &dataModule.ReVavPara;
    services.ownExeName = GetProcessExeName(static_cast<long>(getpid()));

    // Owns nothing of the window's: the program may end while it runs.
    services.checkProgramUpdate = [](std::uint32_t color, const std::string& userId) {
        const UpdateCheckResult result = TDmReVav::CheckProgramUpdate(color, userId);
        return StartupUpdateResult{result.status, result.downloaded, result.installFailed};
    };
    services.accountLogin = [](const std::string& userId, const std::string& password) {
        return AccountLogin(userId, password, "").status;
    };
    services.collectPayment = [&dataModule](const std::string& payType, const std::string& code,
                                            const std::string& amount) {
        std::string amountInOut = amount;
        std::string orderNo;
        return dataModule.CollectPayment(payType, "AliBarcodePay", code, amountInOut, orderNo);
    };
    services.customerCodeDialog = [&dataModule](QWidget* parent, const std::string& amount) {
        auto dialog = std::make_unique<TfSkBarCode>(
            dataModule.ReVavPara,
            [&dataModule](const std::string& payType, const std::string& command,
                          const std::string& code, std::string& amountInOut, std::string& orderNo) {
                return dataModule.CollectPayment(payType, command, code, amountInOut, orderNo);
            },
            parent);
        dialog->PayAmount = amount;
        return std::unique_ptr<QDialog>(std::move(dialog));
    };

    services.keyboardObserver = CreateKeyboardObserver();
    services.hotKey = CreateGlobalHotKey();
    services.foregroundProcess = CreateForegroundProcess();
    services.windowActivator = CreateWindowActivator();
    return services;
}

}  // namespace tillora
