#pragma once

#include <string>
#include <string_view>

namespace tillora {

// The Windows API speaks UTF-16 ("wide"); the program's text is UTF-8. Paths
// and names go through these two, never through the "A" functions, whose
// code page is the system's and not UTF-8. Invalid UTF-8 becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

// The same for any code page; characters the code page lacks become
// `fallback` (null for UTF-8, which has them all).
std::wstring CodePageToWide(std::string_view text, unsigned codePage);
std::string WideToCodePage(std::wstring_view wide, unsigned codePage, const char* fallback);

}  // namespace tillora
