/*
 * Wraps the two Windows conversion calls so that callers pass and receive C++ strings, with the
 * UTF-8 pair built on the general one.
 */
#include "encoding/wide_win.h"

#include <windows.h>

namespace tillora {

std::wstring CodePageToWide(std::string_view text, unsigned codePage) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The first call has no output buffer and only returns the length needed; the second fills the
    // string. Since the input size is passed explicitly, no terminating zero is counted.
    const int n = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), n);
    return wide;
}

std::string WideToCodePage(std::wstring_view wide, unsigned codePage, const char* fallback) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int n =
        WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, fallback, nullptr);
    std::string text(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), size, text.data(), n, fallback, nullptr);
    return text;
}

std::wstring Utf8ToWide(std::string_view utf8) {
    return CodePageToWide(utf8, CP_UTF8);
}

std::string WideToUtf8(std::wstring_view wide) {
    // Windows rejects a replacement character for UTF-8, so the fallback must be null here.
    return WideToCodePage(wide, CP_UTF8, nullptr);
}

}  // namespace tillora
