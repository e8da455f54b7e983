#include <windows.h>

#include "encoding/gbk.h"

namespace tillora {
namespace {

std::wstring ToWide(std::string_view in, UINT codePage) {
    if (in.empty()) return {};
    const int n =
        MultiByteToWideChar(codePage, 0, in.data(), static_cast<int>(in.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, in.data(), static_cast<int>(in.size()), out.data(), n);
    return out;
}

std::string FromWide(const std::wstring& in, UINT codePage) {
    if (in.empty()) return {};
    const char* fallback = codePage == CP_UTF8 ? nullptr : "?";
    const int n = WideCharToMultiByte(codePage, 0, in.data(), static_cast<int>(in.size()), nullptr,
                                      0, fallback, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, in.data(), static_cast<int>(in.size()), out.data(), n,
                        fallback, nullptr);
    return out;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
    return FromWide(ToWide(utf8, CP_UTF8), 936);
}

std::string GbkToUtf8(std::string_view gbk) {
    return FromWide(ToWide(gbk, 936), CP_UTF8);
}

}  // namespace tillora
