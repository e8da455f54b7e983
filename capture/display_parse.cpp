#include "capture/display_parse.h"

#include <algorithm>

namespace tillora {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kCr = '\r';

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAmountChar(char c) {
    return IsDigit(c) || c == '.';
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsDigit);
}

// Marks the front of a cut DisplayBuf: an amount run that reaches it holds
// two points and so is never taken, as it may be the tail of a longer one.
constexpr std::string_view kCutMark = "..";

// Start of the amount characters that end at `end`. The parameter of a lamp
// command right before them (the 1 of ESC "s" "1") is not part of them.
std::size_t AmountStart(std::string_view buf, std::size_t end) {
    std::size_t start = end;
    while (start > 0 && IsAmountChar(buf[start - 1])) --start;
    if (start < end && start >= 2 && buf[start - 2] == kEsc && buf[start - 1] == 's') ++start;
    return start;
}

// The first byte that decides where the amount ending at `end` starts
// (carriage returns right before `end` passed over first): the run and the
// two bytes in front of it.
std::size_t RunContextStart(std::string_view buf, std::size_t end) {
    while (end > 0 && buf[end - 1] == kCr) --end;
    while (end > 0 && IsAmountChar(buf[end - 1])) --end;
    return end >= 2 ? end - 2 : 0;
}

// Backward from the total command at `p`: past other bytes to the carriage
// return before it (an ESC ends the search), then the amount characters in
// front of that return. A second return ends the amount: two display lines
// are never joined into one number.
std::string_view AmountBeforeCr(std::string_view buf, std::size_t p) {
    std::size_t i = p;
    while (i > 0 && buf[i - 1] != kEsc && buf[i - 1] != kCr) --i;
    if (i == 0 || buf[i - 1] == kEsc) return {};
    while (i > 0 && buf[i - 1] == kCr) --i;
    const std::size_t start = AmountStart(buf, i);
    return buf.substr(start, i - start);
}

// The amount characters right after the total command.
std::string_view AmountAfter(std::string_view buf, std::size_t from) {
    std::size_t end = from;
    while (end < buf.size() && IsAmountChar(buf[end])) ++end;
    return buf.substr(from, end - from);
}

// Where a total command that is still to come would start at the earliest:
// the last complete one (its forward amount may still be arriving), a head
// of one at the very end, or the end.
std::size_t NextTotalStart(std::string_view buf) {
    if (const std::size_t last = buf.rfind(kDisplayTotalCommand); last != std::string_view::npos) {
        return last;
    }
    for (const std::size_t head : {std::size_t{2}, std::size_t{1}}) {
        if (buf.ends_with(kDisplayTotalCommand.substr(0, head))) return buf.size() - head;
    }
    return buf.size();
}

// First byte that a backward scan from a total command at or after
// `limit` can still read. Such a scan stops at any ESC, so one that starts
// after a command or head inside the buffer never gets past it.
std::size_t FirstReachable(std::string_view buf, std::size_t limit) {
    std::size_t i = limit;
    while (i > 0 && buf[i - 1] != kEsc && buf[i - 1] != kCr) --i;
    std::size_t from = limit;
    if (i > 0) from = buf[i - 1] == kEsc ? i - 1 : RunContextStart(buf, i);
    // A command in later bytes may reach back into a run at the end.
    if (limit == buf.size()) from = std::min(from, RunContextStart(buf, limit));
    return from;
}

}  // namespace

std::string DisplayTotalFrame(std::string_view amount) {
    std::string frame = "\x1bQA";
    frame.append(amount);
    frame += kCr;
    frame.append(kDisplayTotalCommand);
    return frame;
}

bool IsDisplayAmountText(std::string_view text) {
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    if (whole.empty() || !AllDigits(whole)) return false;
    if (dot == std::string_view::npos) return true;
    const std::string_view cents = text.substr(dot + 1);
    return !cents.empty() && cents.size() <= 2 && AllDigits(cents);
}

void AppendDisplayChunk(std::string& displayBuf, std::string_view chunk) {
    displayBuf.append(chunk);
    const std::size_t from = FirstReachable(displayBuf, NextTotalStart(displayBuf));
    if (displayBuf.size() - from <= kDisplayBufLimit) {
        displayBuf.erase(0, from);
        return;
    }
    // An open frame this long is no total: keep its end, marked so that the
    // cut-off tail of an amount is never taken for one.
    displayBuf.replace(0, displayBuf.size() - kDisplayBufLimit + kCutMark.size(), kCutMark);
}

bool ParseDisplayAmount(std::string& displayBuf, std::string& amount) {
    const std::size_t p = displayBuf.rfind(kDisplayTotalCommand);
    if (p == std::string::npos) return false;
    std::string_view found = AmountBeforeCr(displayBuf, p);
    if (!IsDisplayAmountText(found))
        found = AmountAfter(displayBuf, p + kDisplayTotalCommand.size());
    if (!IsDisplayAmountText(found)) return false;
    amount.assign(found);
    displayBuf.clear();
    return true;
}

}  // namespace tillora
