/*
 * Checks UTF-8 by walking from lead byte to lead byte, and measures text in GBK by converting it
 * and counting the bytes.
 */
#include "encoding/gbk.h"

namespace tillora {

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (c < 0x80) {
            extra = 0;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
            // 0xC0 and 0xC1 are refused because they could only start overlong forms of ASCII.
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
        } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
            extra = 3;
        } else {
            return false;
        }
        // This keeps the loop below from reading past the end when the last character is cut off.
        if (i + extra >= text.size() && extra > 0) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

std::size_t GbkLength(std::string_view utf8) {
    return Utf8ToGbk(utf8).size();
}

}  // namespace tillora
