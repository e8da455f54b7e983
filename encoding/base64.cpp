/*
 * Turns bytes into padded Base64 text and back. Encoding packs three bytes into a 24-bit number
 * and reads it off as four 6-bit indexes into the alphabet. Decoding reverses this through a
 * 256-entry table built at compile time from the same alphabet, so the two directions cannot drift
 * apart.
 */
#include "encoding/base64.h"

#include <array>
#include <cstdint>

namespace tillora {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    }
    return table;
}

// Foreign characters map to 0: they still yield bytes, as the decoder never fails.
constexpr auto kDecode = MakeDecodeTable();

std::uint32_t Sextet(char c) {
    // Without the cast, a byte above 127 would be a negative index where char is signed.
    return kDecode[static_cast<unsigned char>(c)];
}

}  // namespace

std::string Base64EncodeStr(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 |
                                static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One or two bytes are left over and the missing ones count as zero bits. The single byte "A"
    // (0x41) makes v 0x410000, whose first two indexes are both 16, so the result is "QQ==".
    if (rest > 0) {
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Base64DecodeStr(std::string_view text) {
    if (text.size() <= 3) return {};
    const std::size_t groups = text.size() / 4;
    std::string out;
    out.reserve(groups * 3);
    for (std::size_t g = 0; g < groups; ++g) {
        const std::string_view q = text.substr(g * 4, 4);
        const std::uint32_t v =
            Sextet(q[0]) << 18 | Sextet(q[1]) << 12 | Sextet(q[2]) << 6 | Sextet(q[3]);
        out += static_cast<char>(v >> 16 & 0xFF);
        // Padding ends only its own group and the loop goes on, so joined texts decode too:
        // "QQ==QQ==" gives "AA".
        if (q[2] == '=') continue;
        out += static_cast<char>(v >> 8 & 0xFF);
        if (q[3] == '=') continue;
        out += static_cast<char>(v & 0xFF);
    }
    return out;
}

}  // namespace tillora
