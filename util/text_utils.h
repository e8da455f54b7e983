#pragma once

#include <string>
#include <string_view>

namespace tillora {

// Text helpers on UTF-8 text. Where a length or width matters it is counted
// in GBK bytes (a Chinese character counts two), the unit of receipts and
// of the files the program shares with its peers.

// The text without leading and trailing blanks (spaces only).
std::string_view TrimBlanks(std::string_view text);

// The part before the first `c`; empty when `c` does not occur.
std::string GetStrBefore(std::string_view text, char c);
// The part after the first `c`; the whole text when `c` does not occur.
std::string GetStrAfter(std::string_view text, char c);

// Field `index` (from 0) of a delimited text; a leading delimiter is ignored
// and a missing trailing one assumed. Empty when there is no such field.
std::string GetSplitStr(std::string_view text, char delimiter, int index);

// "S", "L" or "T": single byte, or first / second byte of a double-byte
// character, for byte `index` of the text's GBK form. Empty when out of range.
std::string GetByteKind(std::string_view text, int index);

// 1-based GBK byte position of the last occurrence of `sub`; 0 when none.
int LastPos(std::string_view sub, std::string_view text);

// `pad` repeated in front of the text up to `width` GBK bytes.
std::string PadLeftStr(int width, std::string_view text, char pad);

// Blanks in front of the text so it stands centred on a receipt line of
// `width` single-byte columns; `wide` lines print every byte double width.
std::string CenterStr(std::string_view text, bool wide, int width);

// Equal texts when ASCII letters are compared without regard to case.
bool SameTextNoCase(std::string_view a, std::string_view b);

// Every occurrence of `oldPart` replaced, ASCII letters compared without case.
std::string ReplaceAllNoCase(std::string_view text, std::string_view oldPart,
                             std::string_view newPart);

}  // namespace tillora
