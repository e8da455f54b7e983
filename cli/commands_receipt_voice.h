#pragma once

#include <string>
#include <vector>

namespace tillora::cli {

// receipt --type T --amount A --flow F --date D [--print]
int RunReceipt(const std::vector<std::string>& args);
// voice --amount A --key K [--dry-run]
int RunVoice(const std::vector<std::string>& args);

}  // namespace tillora::cli
