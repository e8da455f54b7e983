#pragma once

#include <string>
#include <string_view>

namespace tillora {

// DES-CBC text cipher of the settings file and the cloud login: IV = key,
// PKCS#5 padding, Base64 output. Texts are raw bytes (callers pass GBK).
std::string DesEncryptStr(std::string_view plain, std::string_view key);

// Inverse of DesEncryptStr. The padding is not checked; instead every leading
// and trailing byte <= 32 is trimmed. A ciphertext whose length is not a
// multiple of 8 gives the empty text. Never fails.
std::string DesDecryptStr(std::string_view base64, std::string_view key);

}  // namespace tillora
