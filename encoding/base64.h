#pragma once

#include <string>
#include <string_view>

namespace tillora {

// Standard Base64 (RFC 4648 section 4) with "=" padding and no line breaks.
std::string Base64EncodeStr(std::string_view bytes);

// Lenient decoding: texts of 3 characters or fewer give nothing, a trailing
// remainder of 1..3 characters is ignored, and characters are not validated.
std::string Base64DecodeStr(std::string_view text);

}  // namespace tillora
