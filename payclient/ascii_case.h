#pragma once

#include <string>
#include <string_view>

namespace tillora {

// Lower case of the ASCII letters A-Z only; other bytes (Chinese text) stay.
inline std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace tillora
