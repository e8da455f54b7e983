/*
 * Builds the POST body in one pass: each line is cut at its first "=", the name is copied as it
 * is, and the value goes through a percent encoder byte by byte.
 */
#include "payclient/pay_form.h"

#include <string_view>

namespace tillora {
namespace {

bool MustEscape(unsigned char byte) {
    if (byte < 0x21 || byte >= 0x80) return true;
    return std::string_view("#%*<>[]&=+").find(static_cast<char>(byte)) != std::string_view::npos;
}

void AppendEncoded(std::string& out, std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (MustEscape(byte)) {
            out += '%';
            // High half first, so byte 0xE4 becomes "%E4".
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

}  // namespace

std::string EncodeFormBody(const std::vector<std::string>& lines) {
    std::string body;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) body += '&';
        const std::string_view line = lines[i];
        // Later "=" signs belong to the value: "a=b=c" gives "a=b%3Dc".
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            body += line;
            continue;
        }
        body += line.substr(0, eq + 1);
        AppendEncoded(body, line.substr(eq + 1));
    }
    return body;
}

}  // namespace tillora
