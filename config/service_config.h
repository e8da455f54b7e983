#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tillora {

// Hosts, keys and protocol constants shared with the maker's servers. Build
// defaults come from service_defaults.cpp; "services.ini" in the program
// folder overrides them entry by entry. Keys here are never printed or logged.
struct PayServiceConfig {
    std::string host;     // may carry a scheme and a port
    std::string signKey;  // 32 hex characters, mixed case
    std::string caFile;   // extra trusted CA (added to the system store)
    int connectTimeoutMs = 10000;
    int readTimeoutMs = 10000;
};

struct AccountServiceConfig {
    std::string baseUrl;  // scheme, host and optional port
    std::string apiKey;   // 28 hex characters, mixed case
};

using SubstitutionSquare = std::array<std::string, 6>;  // six texts of six characters

struct CloudServiceConfig {
    std::string host;
    int port = 8033;
    std::uint32_t clientId = 0;
    std::string loginKey;   // 8 characters
    std::string answerKey;  // 8 characters
    std::uint32_t crcStart = 0;
    std::string loginMarker;  // five letters
    SubstitutionSquare square1;
    SubstitutionSquare square2;
    std::string defaultAccountNo;  // six digits
    std::string updatePublicKey;   // Base64 of the raw Ed25519 public key
    // Download thresholds of the slow-line switch; shortened only by tests.
    int slowLineSeconds = 30;
    std::int64_t slowLineBytes = 2 * 1024 * 1024;
};

struct SettingsServiceConfig {
    std::string fileKey;  // 8 characters
};

struct ServiceConfig {
    PayServiceConfig pay;
    AccountServiceConfig account;
    CloudServiceConfig cloud;
    SettingsServiceConfig settings;
};

// The compiled-in values.
ServiceConfig DefaultServiceConfig();

struct ServiceConfigLoad {
    ServiceConfig config;
    std::string status;  // "OK" or the message to show
};

// Build defaults overridden by "services.ini" in appDir (with trailing delimiter).
// A missing file gives the defaults; an unreadable one or a malformed value is
// reported in `status` (the defaults are still returned for what was read).
ServiceConfigLoad LoadServiceConfig(const std::string& appDir);

// The same from the text of a services.ini.
ServiceConfigLoad ParseServiceConfig(const std::string& iniText);

// The configuration of the running program: LoadServiceConfig(GetAppPath()),
// read once on first use. Returned by value so any thread may ask.
ServiceConfigLoad CurrentServiceConfig();

// Tests and tools that switch the program folder reload it with this.
void ReloadCurrentServiceConfig();

}  // namespace tillora
