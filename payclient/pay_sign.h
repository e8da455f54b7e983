#pragma once

#include <string>
#include <vector>

namespace tillora {

// One field of a pay request: its name and its value (UTF-8).
struct PayField {
    std::string name;
    std::string value;
};

// Lower-case MD5 hex of "n1=v1&n2=v2...&key=<signKey>" taken over the GBK
// bytes, so Chinese values hash as the server hashes them. The fields come in
// the order given (the callers list them by ascending name).
std::string SignPayRequest(const std::vector<PayField>& signedFields, const std::string& signKey);

// The same with [pay] SignKey of the service configuration.
std::string SignPayRequest(const std::vector<PayField>& signedFields);

}  // namespace tillora
