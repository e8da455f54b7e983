// The settings file as it comes from disk (Base64 of DES over GBK text).
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "settings/settings_file.h"

using namespace tillora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = fuzz::FuzzAppDir() + "fuzz.dat";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Settings record;
    if (LoadSettings(file, record) == "OK") StoredFields(record);
    return 0;
}
