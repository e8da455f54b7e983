/*
 * Builds the pay, account and cloud services over one SandboxData and passes their ownership to
 * the caller. PayService keeps a reference, so `data` must outlive the list.
 */
#include "sandbox/sandbox_services.h"

#include "sandbox/account_service.h"
#include "sandbox/cloud_service.h"
#include "sandbox/pay_service.h"

namespace tillora::sandbox {

std::vector<std::unique_ptr<SandboxService>> CreateServices(SandboxData& data) {
    std::vector<std::unique_ptr<SandboxService>> services;
    services.push_back(std::make_unique<PayService>(data));
    services.push_back(std::make_unique<AccountService>(data));
    services.push_back(std::make_unique<CloudService>(data));
    return services;
}

}  // namespace tillora::sandbox
