#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tillora {

// The receipt's own line format: font size in points, TAB, alignment code
// ("C" centred, "S" filled with the text's first byte, anything else left),
// TAB, text. Widths count GBK bytes, one byte per half-width column.
struct ReceiptLine {
    int size = 0;
    std::string align;
    std::string text;
};

// The three fields of a line; nullopt when the size is not a positive
// whole number (a line the printer could not set a font for).
std::optional<ReceiptLine> ParseReceiptLine(std::string_view line);

// Printable paper width in tenths of a millimetre for the paper code
// "58", "76" or "80"; any other code is taken as 58 mm.
int ReceiptPaperWidth(std::string_view paperSize);

// Columns of half-width characters that fit the paper width at the font size:
// a full-width character is as wide as the font is high (1 pt = 0.3527 mm).
int ReceiptLineColumns(int paperWidth, int fontSize);

// Vertical advance after a line, in 1/180 inch: size / 12 * 35, halves to even.
int ReceiptLineAdvance(int fontSize);

// Device pixel row of a position in 1/180 inch on a device of `logPixelsY` dpi.
int ReceiptPixelRow(int y, int logPixelsY);

// The text as it is drawn: aligned to the line's columns, trailing blanks and
// control characters removed. Texts wider than the line stay unpadded.
std::string LayoutReceiptText(const ReceiptLine& line, int paperWidth);

// The value of `name` in a list of "name=value" texts; empty when missing.
std::string RequestValue(const std::vector<std::string>& request, std::string_view name);

// The receipt in the line format, from the request and the shop name. The
// payment receipt has nine lines (SkTypeCn, SkAmount, SkFlowNo, SkOperDate).
// "SkCommand=ClearPay" makes it the refund voucher (退款凭证, 退款金额);
// "SkReprint=Y" marks a reprint (重打); "SkOrderNo" adds the order number
// when it is not the SkFlowNo already printed.
std::vector<std::string> BuildReceiptLines(const std::vector<std::string>& request,
                                           const std::string& storeName);

// Blank lines fed after the receipt: the setting when it is a whole number,
// else 3; held to the settings window's 1 ... 10.
constexpr int kFooterMinLines = 1;
constexpr int kFooterMaxLines = 10;
int ReceiptFooterCount(std::string_view footerSetting);

// The footer dot that makes the printer feed the blank lines: drawn only
// for two or more lines.
constexpr int kFooterDotMinLines = 2;
constexpr int kFooterDotSize = 2;
constexpr int kReceiptLineUnit = 35;  // 1/180 inch per 12-pt line
constexpr int kReceiptPaperLength = 2970;

}  // namespace tillora
