#pragma once

#include <string>

#include "sandbox/services_ini.h"

namespace tillora::sandbox {

// One stand-in service of the sandbox (pay, account, ...). Start binds its
// ports and serves in the background; the main loop then writes services.ini
// from every service's entries and waits for a stop signal.
class SandboxService {
public:
    virtual ~SandboxService() = default;
    virtual std::string Start() = 0;  // "OK" or why it cannot listen
    virtual void AddServicesEntries(ServicesIni& ini) const = 0;
    virtual void Stop() = 0;
};

}  // namespace tillora::sandbox
