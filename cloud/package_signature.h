#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tillora {

// An update package is a ZIP archive whose archive comment carries the
// maker's Ed25519 signature: "TLSIG1:" + Base64 of the 64-byte signature.
// The signature covers every byte of the archive before the comment-length
// field of the end-of-central-directory record, so no entry, name or
// directory byte can change without breaking it, and the ZIP stays readable
// by any tool.
inline constexpr std::string_view kPackageSignaturePrefix = "TLSIG1:";

// Replaces the archive's comment with the signature made with the private key
// (PEM). "OK" or the error text.
std::string SignPackage(std::string& archive, const std::string& privateKeyPem);

// True when the archive carries a valid signature for the public key (Base64
// of the raw 32-byte key).
bool VerifyPackageSignature(std::string_view archive, const std::string& publicKeyBase64);

struct UpdateSigningKey {
    std::string privateKeyPem;
    std::string publicKeyBase64;
};

UpdateSigningKey GenerateUpdateSigningKey();

// Base64 of the raw public key of a PEM private key; nullopt when unreadable.
std::optional<std::string> PublicKeyOfPem(const std::string& privateKeyPem);

}  // namespace tillora
