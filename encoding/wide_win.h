#pragma once

#include <string>
#include <string_view>

namespace tillora {

// The Windows API speaks UTF-16 ("wide"); the program's text is UTF-8. Paths
// and names go through these two, never through the "A" functions, whose
// code page is the system's and not UTF-8. Invalid UTF-8 becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace tillora
