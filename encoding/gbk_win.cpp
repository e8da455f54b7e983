#include <windows.h>

#include "encoding/gbk.h"
#include "encoding/wide_win.h"

namespace tillora {
namespace {

constexpr UINT kGbkCodePage = 936;

bool IsLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

bool IsTrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// Code page 936 maps every byte to something (0xFF to a private-use
// character); bytes that form no GBK character become "?" here as they do
// with iconv: 0xFF, and a lead byte without a valid second byte.
std::wstring GbkToWide(std::string_view gbk) {
    std::wstring wide;
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < gbk.size()) {
        const auto c = static_cast<unsigned char>(gbk[i]);
        if (c <= 0x80) {  // ASCII, and 0x80 for the euro sign
            ++i;
        } else if (IsLeadByte(c) && i + 1 < gbk.size() &&
                   IsTrailByte(static_cast<unsigned char>(gbk[i + 1]))) {
            i += 2;
        } else {
            wide += CodePageToWide(gbk.substr(runStart, i - runStart), kGbkCodePage);
            wide += L'?';
            runStart = ++i;
        }
    }
    return wide + CodePageToWide(gbk.substr(runStart), kGbkCodePage);
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
    return WideToCodePage(Utf8ToWide(utf8), kGbkCodePage, "?");
}

std::string GbkToUtf8(std::string_view gbk) {
    return WideToUtf8(GbkToWide(gbk));
}

}  // namespace tillora
