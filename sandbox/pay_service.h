#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "sandbox/http_listener.h"
#include "sandbox/pay_faults.h"
#include "sandbox/sandbox_data.h"
#include "sandbox/sandbox_service.h"

namespace tillora::sandbox {

// The pay server: the eight service paths over HTTPS (listener "pay-https")
// and plain HTTP ("pay-http"), plus the client-robustness paths under /test/.
class PayService final : public SandboxService {
public:
    explicit PayService(SandboxData& data);
    std::string Start() override;
    void AddServicesEntries(ServicesIni& ini) const override;
    void Stop() override;

private:
    void AddRoutes(httplib::Server& server, bool tls);
    void HandlePay(const std::string& service, const httplib::Request& request,
                   httplib::Response& response);
    // Waits, but returns at once when the sandbox stops.
    void Delay(int ms);

    SandboxData& data_;
    PayFaults faults_;
    HttpListener https_;
    HttpListener http_;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    std::atomic<bool> stopping_{false};
};

}  // namespace tillora::sandbox
