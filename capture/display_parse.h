#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tillora {

// The customer display's "show as total" command: ESC "s" "2". The POS puts
// the amount on the display first (ESC "Q" "A", the amount, CR), then lights
// the total lamp with this command.
inline constexpr std::string_view kDisplayTotalCommand{"\x1bs2", 3};

// The bytes a POS sends to show `amount` as the total: ESC "Q" "A", the
// amount, CR, ESC "s" "2".
std::string DisplayTotalFrame(std::string_view amount);

// Bytes kept in DisplayBuf at most when the stream keeps an old frame open
// for a long time (a POS that never sends the total command).
inline constexpr std::size_t kDisplayBufLimit = 64 * 1024;

// A plain decimal amount as a display shows it: at most ten digits,
// optionally "." and one or two digits (12, 12.5, 12.50). No sign, blank,
// exponent or locale.
bool IsDisplayAmountText(std::string_view text);

// Appends one received chunk to DisplayBuf and drops the bytes in front that
// no later total can reach (everything before the frame that a coming total
// command would read). When an open frame outgrows kDisplayBufLimit its
// front is cut and marked, so that no amount cut in two is ever taken.
void AppendDisplayChunk(std::string& displayBuf, std::string_view chunk);

// The amount of the last total command in DisplayBuf: the run of amount
// characters that ends at the carriage return before it (not reaching past
// another carriage return or into a lamp command ESC "s" n), or else the
// run right after it. Thousands commas are dropped where they stand before
// groups of three digits ("1,234.50" gives 1234.50). A minus before the
// number on its line, a digit a blank before it or a misplaced comma gives
// no amount at all. On success the text as found otherwise (12.5 stays
// 12.5), and DisplayBuf keeps only what followed the command and its
// amount (the head of the next frame); otherwise false and DisplayBuf
// unchanged.
bool ParseDisplayAmount(std::string& displayBuf, std::string& amount);

}  // namespace tillora
