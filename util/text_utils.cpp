/*
 * Cuts, pads, compares and replaces text held as UTF-8, with lengths and byte positions measured
 * in GBK. Cutting and replacing work directly on the UTF-8 bytes, while the GBK figures come from
 * a fresh conversion or count on each call. A position from LastPos or GetByteKind therefore
 * belongs to the GBK form and must not index the UTF-8 string.
 */
#include "util/text_utils.h"

#include <algorithm>
#include <cctype>

#include "encoding/gbk.h"

namespace tillora {
namespace {

// The cast matters because std::tolower is undefined for negative values, which UTF-8 bytes from
// 0x80 up become where char is signed.
char LowerAscii(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

int GbkWidth(std::string_view text) {
    return static_cast<int>(GbkLength(text));
}

}  // namespace

// Returns a view into the caller's buffer, valid only as long as that buffer lives.
std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string GetStrBefore(std::string_view text, char c) {
    const auto pos = text.find(c);
    if (pos == std::string_view::npos) return {};
    return std::string(text.substr(0, pos));
}

std::string GetStrAfter(std::string_view text, char c) {
    const auto pos = text.find(c);
    if (pos == std::string_view::npos) return std::string(text);
    return std::string(text.substr(pos + 1));
}

// In UTF-8 no byte of a multi-byte character is below 0x80, so a delimiter
// byte can never be the second half of a Chinese character: the GBK "|"
// exception of the original byte walk holds by construction.
std::string GetSplitStr(std::string_view text, char delimiter, int index) {
    if (index < 0) return {};
    // Only one leading delimiter is dropped: "||a" split at "|" has an empty field 0 and "a" as
    // field 1.
    if (!text.empty() && text.front() == delimiter) text.remove_prefix(1);
    int field = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find(delimiter, start);
        if (end == std::string_view::npos) {
            if (start == text.size()) return {};  // the appended delimiter closes no field
            end = text.size();
        }
        if (field == index) return std::string(text.substr(start, end - start));
        ++field;
        start = end + 1;
    }
    return {};
}

std::string GetByteKind(std::string_view text, int index) {
    const std::string gbk = Utf8ToGbk(text);
    if (index < 0 || static_cast<std::size_t>(index) >= gbk.size()) return {};
    std::size_t i = 0;
    // The walk must start at byte 0, since a second byte can fall in the lead range too and its
    // value alone does not tell its kind.
    while (i < gbk.size()) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        const bool lead = b >= 0x81 && b <= 0xFE && i + 1 < gbk.size();
        if (static_cast<std::size_t>(index) == i) return lead ? "L" : "S";
        if (lead && static_cast<std::size_t>(index) == i + 1) return "T";
        i += lead ? 2 : 1;
    }
    return {};
}

int LastPos(std::string_view sub, std::string_view text) {
    const std::string gbkText = Utf8ToGbk(text);
    const std::string gbkSub = Utf8ToGbk(sub);
    if (gbkSub.empty()) return 0;
    const auto pos = gbkText.rfind(gbkSub);
    return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

std::string PadLeftStr(int width, std::string_view text, char pad) {
    const int missing = width - GbkWidth(text);
    std::string out(static_cast<std::size_t>(std::max(missing, 0)), pad);
    out += text;
    return out;
}

std::string CenterStr(std::string_view text, bool wide, int width) {
    const int length = GbkWidth(text);
    // On a wide line each blank takes two columns as well: width 32 and length 4 give (32 - 8) / 4
    // = 6 blanks, against 14 on a normal line.
    const int blanks = wide ? (width - 2 * length) / 4 : (width - length) / 2;
    std::string out(static_cast<std::size_t>(std::max(blanks, 0)), ' ');
    out += text;
    return out;
}

bool SameTextNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string ReplaceAllNoCase(std::string_view text, std::string_view oldPart,
                             std::string_view newPart) {
    // An empty part would match everywhere without advancing i, so the loop would never end.
    if (oldPart.empty()) return std::string(text);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool match = SameTextNoCase(text.substr(i, oldPart.size()), oldPart);
        if (match) {
            // The inserted text is not scanned again: replacing "a" by "aa" in "aba" gives
            // "aabaa".
            out += newPart;
            i += oldPart.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace tillora
