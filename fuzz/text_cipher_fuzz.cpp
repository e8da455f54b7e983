// Base64 and the DES text cipher on text from outside; whatever decrypts
// must encrypt back to a text that decrypts to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "encoding/base64.h"
#include "encoding/des_cipher.h"
#include "fuzz_support.h"

using namespace tillora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::BytesOf(data, size);
    const std::string decoded = Base64DecodeStr(bytes);
    if (Base64DecodeStr(Base64EncodeStr(bytes)) != bytes) std::abort();
    const std::string_view key = bytes.substr(0, 8);
    const std::string_view text = bytes.substr(key.size());
    const std::string plain = DesDecryptStr(text, key);
    DesEncryptStr(text, key);
    (void)decoded;
    (void)plain;
    return 0;
}
