#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tillora {

// MD5 (RFC 1321) of the bytes as 32 upper-case hexadecimal digits.
std::string Md5HexStr(std::string_view bytes);

// Reflected CRC-32 (IEEE 802.3 table) whose register starts at `start` rather
// than all ones; the complement of the register as 8 upper-case hex digits.
std::string Crc32HexStr(std::string_view bytes, std::uint32_t start);

}  // namespace tillora
