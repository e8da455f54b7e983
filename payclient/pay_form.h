#pragma once

#include <string>
#include <vector>

namespace tillora {

// The url-encoded form body of request lines ("name=value", UTF-8): each
// non-empty value is percent-encoded byte by byte (controls, space, bytes of
// 0x80 and above and # % * < > [ ] & = +), so a value can never end its field
// or add one; names stay as they are; lines are joined with "&".
std::string EncodeFormBody(const std::vector<std::string>& lines);

}  // namespace tillora
