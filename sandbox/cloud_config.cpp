/*
 * Loads the constants and the signing key of the sandbox cloud server from a data folder, creating
 * whichever of the two files is missing first. New constants are written as ini text and then read
 * back through the same parser as existing ones, so a first start and a later one take the same
 * path. The public key is derived from the private key on each load. Callers must look at the
 * status before using the config.
 */
#include "sandbox/cloud_config.h"

#include <openssl/rand.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cloud/package_signature.h"
#include "util/file_write.h"

namespace tillora::sandbox {
namespace {
namespace fs = std::filesystem;

constexpr const char* kConfigFile = "cloud.ini";
constexpr const char* kKeyFile = "cloud_update_key.pem";

std::uint32_t RandomUint32() {
    std::uint32_t value = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value);
    return value;
}

std::string RandomFrom(std::string_view alphabet, std::size_t length) {
    std::string out;
    for (std::size_t i = 0; i < length; ++i) out += alphabet[RandomUint32() % alphabet.size()];
    return out;
}

std::string RandomSquare() {
    std::string chars = "abcdefghijklmnopqrstuvwxyz0123456789";
    // A Fisher-Yates shuffle: position i swaps with one of 0 to i, so a character may also stay
    // where it is. The 36 characters each appear once in the result, which a square needs so that
    // a character has a single row and column.
    for (std::size_t i = chars.size() - 1; i > 0; --i) {
        std::swap(chars[i], chars[RandomUint32() % (i + 1)]);
    }
    std::string text;
    for (std::size_t t = 0; t < 6; ++t) text += (t ? "," : "") + chars.substr(t * 6, 6);
    return text;
}

std::string Hex(std::uint32_t value) {
    std::ostringstream out;
    // No zero padding: 255 becomes 0xFF.
    out << "0x" << std::hex << std::uppercase << value;
    return out.str();
}

std::string FirstRunText() {
    constexpr std::string_view kKeyChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789#!&@%*";
    return "; tillora-sandbox cloud constants (sandbox only, not production values).\n"
           "[cloud]\nClientId=" +
           Hex(RandomUint32()) + "\nLoginKey=" + RandomFrom(kKeyChars, 8) +
           "\nAnswerKey=" + RandomFrom(kKeyChars, 8) + "\nCrcStart=" + Hex(RandomUint32()) +
           "\nLoginMarker=" + RandomFrom("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 5) +
           "\nSquare1=" + RandomSquare() + "\nSquare2=" + RandomSquare() + "\n";
}

std::string ReadText(const fs::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Reflects the input stream alone: false when the file could not be opened, but true with
    // empty text for an empty file.
    ok = static_cast<bool>(in);
    return text.str();
}

std::string CreatePrivateFile(const fs::path& path, const std::string& text) {
    return WriteFileDurably(path.string(), text, FileAccess::OwnerOnly);
}

}  // namespace

CloudConfigLoad LoadCloudSandboxConfig(const std::string& dataDir) {
    CloudConfigLoad load;
    const fs::path configPath = fs::path(dataDir) / kConfigFile;
    const fs::path keyPath = fs::path(dataDir) / kKeyFile;
    // An existing file is left untouched, so the constants survive restarts; deleting one of the
    // two files renews that one alone.
    if (!fs::exists(configPath)) {
        load.status = CreatePrivateFile(configPath, FirstRunText());
        if (load.status != "OK") return load;
    }
    if (!fs::exists(keyPath)) {
        load.status = CreatePrivateFile(keyPath, GenerateUpdateSigningKey().privateKeyPem);
        if (load.status != "OK") return load;
    }
    bool ok = false;
    const ServiceConfigLoad parsed = ParseServiceConfig(ReadText(configPath, ok));
    if (!ok || parsed.status != "OK") {
        load.status = "cannot read " + configPath.string() + " " + parsed.status;
        return load;
    }
    load.config.shared = parsed.config.cloud;
    load.config.signingKeyPem = ReadText(keyPath, ok);
    const auto publicKey = PublicKeyOfPem(load.config.signingKeyPem);
    if (!ok || !publicKey) {
        load.status = "cannot read the Ed25519 key " + keyPath.string();
        return load;
    }
    // Replaces whatever the ini parser left in this field, so the public key handed out belongs to
    // the key that signs packages.
    load.config.shared.updatePublicKey = *publicKey;
    load.status = "OK";
    return load;
}

}  // namespace tillora::sandbox
