// An update package as downloaded: the signature check, then the unpacking
// into a scratch folder (which must never write outside it).
#include <cstdint>
#include <filesystem>
#include <string>

#include "cloud/package_signature.h"
#include "cloud/unzip_package.h"
#include "config/service_config.h"
#include "fuzz_support.h"

using namespace tillora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string archive(fuzz::BytesOf(data, size));
    const std::string publicKey = DefaultServiceConfig().cloud.updatePublicKey;
    VerifyPackageSignature(archive, publicKey);
    const std::string scratch = fuzz::FuzzAppDir() + "unpack/inner/";
    std::filesystem::create_directories(scratch);
    for (const std::string onlyBelow : {"", "update"}) {
        UnzipPackage(archive, scratch, onlyBelow, {}, 4 * 1024 * 1024);
    }
    std::error_code ignored;
    // Anything beside "inner" got out of the destination.
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::FuzzAppDir() + "unpack")) {
        if (entry.path().filename() != "inner") __builtin_trap();
    }
    std::filesystem::remove_all(scratch, ignored);
    return 0;
}
