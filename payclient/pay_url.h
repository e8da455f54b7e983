#pragma once

#include <array>
#include <string>

namespace tillora {

// The pay server's eight service endpoints, each as a production URL (even
// slot) followed by its test URL (odd slot).
struct PayEndpoints {
    std::array<std::string, 16> Urls;
};

// Builds the table from a host; an empty host takes [pay] Host of the service
// configuration. A host starting with "http" keeps its own scheme for both
// halves; otherwise production is https and test http. The test host replaces
// "www." by "test." and then "pay." by "paytest." (case ignored).
PayEndpoints BuildPayUrlDef(const std::string& host);

// True when "Debug.test" exists in the program folder; checked on every call.
bool IsPayTestMode();

// The endpoint of a pay type, test or production as IsPayTestMode says; empty
// when the pay type selects none.
std::string SelectPayUrl(const PayEndpoints& urls, const std::string& payType);

// The same with the mode given (what SelectPayUrl uses after the file test).
std::string SelectPayUrl(const PayEndpoints& urls, const std::string& payType, bool testMode);

}  // namespace tillora
