#pragma once

#include <string>
#include <vector>

namespace tillora::cli {

// Pay server and account subcommands; they read the settings and services.ini
// of the program folder.
// Where a payment left unconfirmed by the CLI is followed up.
inline constexpr const char* kCliUnsettledPlace =
    "“未确认交易”窗口或 tillora-cli unsettled 与 recover ";

int RunBarcode(const std::vector<std::string>& args);
int RunQuery(const std::vector<std::string>& args);
int RunRefund(const std::vector<std::string>& args);
int RunCancel(const std::vector<std::string>& args);
int RunLogin(const std::vector<std::string>& args);

}  // namespace tillora::cli
