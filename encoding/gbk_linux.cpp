/*
 * Converts between UTF-8 and code page 936 with iconv, one buffer at a time. Undecodable bytes
 * become question marks, while a conversion that iconv does not offer throws.
 */
#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "encoding/gbk.h"

namespace tillora {
namespace {

// iconv descriptors are not thread-safe, so each call opens its own.
std::string Convert(std::string_view in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    std::string out;
    out.reserve(in.size() * 3 / 2 + 4);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        // E2BIG only means the buffer is full: iconv has already moved src past what it converted,
        // so the loop continues with an emptied buffer.
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // EILSEQ or EINVAL: one undecodable byte becomes "?".
            out += '?';
            // Skipping one byte guarantees progress, but a bad sequence of several bytes can give
            // several question marks.
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
    return Convert(utf8, "CP936", "UTF-8");
}

std::string GbkToUtf8(std::string_view gbk) {
    return Convert(gbk, "UTF-8", "CP936");
}

}  // namespace tillora
