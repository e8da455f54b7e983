// services.ini of the program folder.
#include <cstdint>
#include <string>

#include "config/service_config.h"
#include "fuzz_support.h"

// Hands the raw fuzz bytes to ParseServiceConfig as text and drops the result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tillora::ParseServiceConfig(std::string(tillora::fuzz::BytesOf(data, size)));
    return 0;
}
