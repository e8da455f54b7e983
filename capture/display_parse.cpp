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

// More whole digits than any till shows: a run that long is no amount.
constexpr std::size_t kMaxWholeDigits = 10;

bool IsAmountOrGroupChar(char c) {
    return IsAmountChar(c) || c == ',';
}

// Start of the display line holding the byte before `end`: just after the
// carriage return before it, or at the ESC of the command that opens it.
std::size_t LineStart(std::string_view buf, std::size_t end) {
    while (end > 0 && buf[end - 1] != kEsc && buf[end - 1] != kCr) --end;
    return end > 0 && buf[end - 1] == kEsc ? end - 1 : end;
}

// What a scan found: an amount, nothing (the other scan may decide), or a
// number that must not be charged at all.
struct Found {
    enum class Kind { Nothing, Amount, Refused } kind = Kind::Nothing;
    std::string amount;
};

Found Refused() {
    return {Found::Kind::Refused, {}};
}

// "1,234.50" read as 1234.50 when every comma stands before a group of three
// digits; any other comma makes the number doubtful.
Found PlainAmount(std::string_view run) {
    if (run.find(',') == std::string_view::npos) {
        if (!IsDisplayAmountText(run)) return {};
        return {Found::Kind::Amount, std::string(run)};
    }
    const std::size_t point = std::min(run.find('.'), run.size());
    std::string plain;
    std::size_t groupStart = 0;
    for (std::size_t comma = run.find(','); comma < point; comma = run.find(',', comma + 1)) {
        const std::size_t length = comma - groupStart;
        if (groupStart == 0 ? (length < 1 || length > 3) : length != 3) return Refused();
        plain.append(run.substr(groupStart, length));
        groupStart = comma + 1;
    }
    if (point - groupStart != 3 || run.find(',', point) != std::string_view::npos) {
        return Refused();
    }
    plain.append(run.substr(groupStart));
    if (!IsDisplayAmountText(plain)) return Refused();
    return {Found::Kind::Amount, plain};
}

// Start of the amount characters (and thousands commas) that end at `end`.
// The parameter of a lamp command right before them (the 1 of ESC "s" "1")
// is not part of them.
std::size_t AmountStart(std::string_view buf, std::size_t end) {
    std::size_t start = end;
    while (start > 0 && IsAmountOrGroupChar(buf[start - 1])) --start;
    if (start < end && start >= 2 && buf[start - 2] == kEsc && buf[start - 1] == 's') ++start;
    return start;
}

// The first byte that decides what the amount ending at `end` is (carriage
// returns right before `end` passed over first): its whole display line, as
// a sign or another number in front of it makes it no amount.
std::size_t RunContextStart(std::string_view buf, std::size_t end) {
    while (end > 0 && buf[end - 1] == kCr) --end;
    return LineStart(buf, end);
}

// A minus anywhere before the number on its line makes it negative, and a
// digit a blank before it makes it the tail of another number ("1 234.50")
// or a second number beside it: neither is an amount to charge.
bool DoubtfulLineBefore(std::string_view buf, std::size_t start) {
    const std::string_view line = buf.substr(LineStart(buf, start), start - LineStart(buf, start));
    if (line.find('-') != std::string_view::npos) return true;
    const std::size_t last = line.find_last_not_of(' ');
    return last != std::string_view::npos && last + 1 < line.size() && IsDigit(line[last]);
}

// Backward from the total command at `p`: past other bytes to the carriage
// return before it (an ESC ends the search), then the amount characters in
// front of that return. A second return ends the amount: two display lines
// are never joined into one number.
Found AmountBeforeCr(std::string_view buf, std::size_t p) {
    std::size_t i = p;
    while (i > 0 && buf[i - 1] != kEsc && buf[i - 1] != kCr) --i;
    if (i == 0 || buf[i - 1] == kEsc) return {};
    while (i > 0 && buf[i - 1] == kCr) --i;
    const std::size_t start = AmountStart(buf, i);
    if (start == i) return {};
    if (DoubtfulLineBefore(buf, start)) return Refused();
    return PlainAmount(buf.substr(start, i - start));
}

// The amount characters right after the total command; `end` is set to the
// first byte after them.
Found AmountAfter(std::string_view buf, std::size_t from, std::size_t& end) {
    end = from;
    while (end < buf.size() && IsAmountOrGroupChar(buf[end])) ++end;
    return PlainAmount(buf.substr(from, end - from));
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
    if (whole.empty() || whole.size() > kMaxWholeDigits || !AllDigits(whole)) return false;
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
    // What follows the command may be the head of the next frame: it stays.
    std::size_t used = p + kDisplayTotalCommand.size();
    Found found = AmountBeforeCr(displayBuf, p);
    if (found.kind == Found::Kind::Nothing) found = AmountAfter(displayBuf, used, used);
    if (found.kind != Found::Kind::Amount) return false;
    amount = std::move(found.amount);
    displayBuf.erase(0, used);
    return true;
}

}  // namespace tillora
