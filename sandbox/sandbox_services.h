#pragma once

#include <memory>
#include <vector>

#include "sandbox/sandbox_data.h"
#include "sandbox/sandbox_service.h"

namespace tillora::sandbox {

// Every service the sandbox runs, in start order; a new stand-in service is
// one more line in sandbox_services.cpp.
std::vector<std::unique_ptr<SandboxService>> CreateServices(SandboxData& data);

}  // namespace tillora::sandbox
