#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tillora {

// The amount in one recognised line of the POS screen as "0.00" text;
// "0.00" when the line holds no positive amount that reads without doubt.
// Before the usual clean-up (trim, drop the first space, at most two
// letters O read as 0) a label before the number ("合计:", "Total ") and a
// currency sign are dropped, and thousands separators are removed where
// they stand every three digits. Doubtful, hence "0.00": a first space
// between two digits (a lost decimal point "9 32", a quantity "3 99.00"),
// a second number anywhere on the line or a minus sign before the number
// ("x2 36.80", "应收:12.50 实收:20.00", "12.50 Qty: 3", "- 7.50"), a point
// or comma just before the number (its whole part read as letters,
// "Sys. 72"), a colon between digits ("7:50"), and a whole part with a
// leading 0 ("063.07", the end of a number cut short).
std::string OcrTextToAmount(std::string_view text);

// Whether the number OcrTextToAmount reads from a line has no decimal
// point ("128", "94937", "19, 762"): a point the engine lost turns such a
// reading into a hundred times the amount.
bool OcrNumberIsWhole(std::string_view text);

// Whether that number shows one digit after its point ("972.4"): a till
// shows two, so the last may be cut off by the region's right edge.
bool OcrNumberHasOneDecimal(std::string_view text);

// The runs of digits of the number that ends a recognised line, split
// wherever anything else (a point, a comma, a space) stands between them:
// "合计 ¥24424 58" gives {"24424", "58"}; empty when the line ends in no
// digit or another digit stands before them ("Ait 6960.84 Z957.99").
std::vector<std::string> TrailingDigitRuns(std::string_view text);

// Amount in fen of a read number: a plain decimal (ParseAmountCents) with
// one or two digits after a point, if any, and at most ten before it.
std::optional<std::int64_t> ParseAmountFen(std::string_view text);

}  // namespace tillora
