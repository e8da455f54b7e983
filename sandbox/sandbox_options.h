#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tillora::sandbox {

struct DemoAccount {
    std::string userId;
    std::string password;
};

// Command-line options. Ports are kept by listener name ("pay-https",
// "pay-http", "account-http", "account-https"); the option for each is
// --<name>-port N, and 0 picks a free port.
struct SandboxOptions {
    std::string dataDir = "sandbox-data";
    std::string host = "127.0.0.1";
    std::map<std::string, int> ports;
    std::vector<DemoAccount> accounts;  // --account USER:PASSWORD, added to the data folder's
    std::string writeServicesDir;       // --write-services APPDIR
    std::map<std::string, std::string> cloud;  // --cloud-NAME VALUE (cloud_service.h)
};

// The listeners and their default ports.
std::map<std::string, int> DefaultPorts();

struct OptionsParse {
    std::optional<SandboxOptions> options;  // empty: exit with `exitCode`
    int exitCode = 0;
};

// Parses the words after the program name; prints usage or the error itself.
OptionsParse ParseSandboxOptions(const std::vector<std::string>& args);

}  // namespace tillora::sandbox
