#pragma once

#include <string>
#include <string_view>

namespace tillora {

// The one conversion pair between the program's UTF-8 text and the GBK bytes
// (code page 936) that files, signatures, the cloud wire and receipt widths
// count. Bytes that do not convert become "?" so a damaged input never fails.
std::string Utf8ToGbk(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);

// Strict variant for replies that must be rejected when they are not valid
// UTF-8: false when any byte sequence is invalid.
bool IsValidUtf8(std::string_view text);

// Length of the text in GBK bytes (a Chinese character counts two).
std::size_t GbkLength(std::string_view utf8);

}  // namespace tillora
