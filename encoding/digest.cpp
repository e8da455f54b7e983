/*
 * Computes MD5 through OpenSSL and a CRC-32 through a table built at compile time, both returned
 * as upper-case hex text.
 */
#include "encoding/digest.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>

namespace tillora {
namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Each step shifts out the lowest bit and, if it was set, folds in the polynomial. For n =
        // 128 the bit reaches the bottom after seven steps, and the eighth leaves exactly
        // 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr auto kCrcTable = MakeCrcTable();

std::string UpperHex(const unsigned char* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 0x0F];
    }
    return out;
}

}  // namespace

std::string Md5HexStr(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    return UpperHex(digest, size);
}

// A start of 0xFFFFFFFF gives the usual CRC-32, "CBF43926" for "123456789"; empty input returns
// the complement of start.
std::string Crc32HexStr(std::string_view bytes, std::uint32_t start) {
    std::uint32_t r = start;
    for (const char ch : bytes) {
        r = kCrcTable[(r ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (r >> 8);
    }
    char out[9];
    std::snprintf(out, sizeof out, "%08X", ~r);
    return out;
}

}  // namespace tillora
