#pragma once

#include "sandbox/http_listener.h"
#include "sandbox/sandbox_data.h"
#include "sandbox/sandbox_service.h"

namespace tillora::sandbox {

// The account web server: "user-login" and "get-flow-list" on
// /api/api/kvnt/kvnt/<signature>/userId, over plain HTTP ("account-http")
// and HTTPS ("account-https").
class AccountService final : public SandboxService {
public:
    explicit AccountService(SandboxData& data);
    std::string Start() override;
    void AddServicesEntries(ServicesIni& ini) const override;
    void Stop() override;

private:
    void AddRoutes(httplib::Server& server);

    SandboxData& data_;
    HttpListener https_;
    HttpListener http_;
};

}  // namespace tillora::sandbox
