#pragma once

#include <string>
#include <vector>

namespace tillora::cli {

// Payments whose outcome the desk never learned (markers in OnlinePay).
int RunUnsettled(const std::vector<std::string>& args);
// Settles them through the pay server: exit 0 when all are settled, 3 when
// some stay unknown, 1 on an error.
int RunRecover(const std::vector<std::string>& args);

}  // namespace tillora::cli
