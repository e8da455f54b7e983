#include "print/receipt_layout.h"

#include <algorithm>
#include <string>
#include <utility>

#include "util/number_text.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

constexpr char kTab = '\t';

// Tenths of a millimetre per point, in thousandths, so the column count
// is computed exactly in integers.
constexpr long long kPointMilliTenths = 3527;

int ParsePositiveInt(const std::string& text) {
    if (!IsIntStr(text)) return 0;
    const int value = std::stoi(text);
    return value > 0 ? value : 0;
}

std::string TrimRightControls(std::string text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.pop_back();
    return text;
}

}  // namespace

std::optional<ReceiptLine> ParseReceiptLine(std::string_view line) {
    ReceiptLine out;
    out.size = ParsePositiveInt(GetSplitStr(line, kTab, 0));
    if (out.size == 0) return std::nullopt;
    out.align = GetSplitStr(line, kTab, 1);
    out.text = GetSplitStr(line, kTab, 2);
    return out;
}

int ReceiptPaperWidth(std::string_view paperSize) {
    if (paperSize == "76") return 635;
    if (paperSize == "80") return 720;
    return 480;
}

int ReceiptLineColumns(int paperWidth, int fontSize) {
    if (fontSize <= 0) return 0;
    const long long fullWidthChars =
        paperWidth * 1000LL / (static_cast<long long>(fontSize) * kPointMilliTenths);
    return static_cast<int>(2 * fullWidthChars);
}

int ReceiptLineAdvance(int fontSize) {
    const int numerator = fontSize * kReceiptLineUnit;
    constexpr int denominator = 12;
    int quotient = numerator / denominator;
    const int twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0)) ++quotient;
    return quotient;
}

int ReceiptPixelRow(int y, int logPixelsY) {
    return static_cast<int>(static_cast<long long>(y) * logPixelsY / 180);
}

std::string LayoutReceiptText(const ReceiptLine& line, int paperWidth) {
    const int columns = ReceiptLineColumns(paperWidth, line.size);
    std::string text;
    if (line.align == "C") {
        text = CenterStr(line.text, false, columns);
    } else if (line.align == "S") {
        // Only a single-byte first character can be repeated byte by byte.
        const bool singleByte =
            !line.text.empty() && static_cast<unsigned char>(line.text[0]) < 0x80;
        text = singleByte ? PadLeftStr(columns, line.text, line.text[0]) : line.text;
    } else {
        text = line.text;
    }
    return TrimRightControls(std::move(text));
}

std::string RequestValue(const std::vector<std::string>& request, std::string_view name) {
    for (const std::string& entry : request) {
        const auto eq = entry.find('=');
        if (eq != std::string::npos && std::string_view(entry).substr(0, eq) == name) {
            return entry.substr(eq + 1);
        }
    }
    return {};
}

std::vector<std::string> BuildReceiptLines(const std::vector<std::string>& request,
                                           const std::string& storeName) {
    // A refund is no payment: its paper must not read as one.
    const bool refund = SameTextNoCase(RequestValue(request, "SkCommand"), "ClearPay");
    const std::string title = refund ? "退款凭证" : "收款凭证";
    const bool reprint = RequestValue(request, "SkReprint") == "Y";
    const std::string flowNo = RequestValue(request, "SkFlowNo");
    const std::string orderNo = RequestValue(request, "SkOrderNo");
    std::vector<std::string> lines = {
        "12\tC\t" + storeName,
        "12\tC\t" + title + (reprint ? "（重打）" : ""),
        "9\tS\t*",
        "12\tC\t交易类型:  " + RequestValue(request, "SkTypeCn"),
        "12\tC\t" + std::string(refund ? "退款金额" : "收款金额") + ":  " +
            RequestValue(request, "SkAmount"),
        "9\tS\t*",
    };
    if (!orderNo.empty() && orderNo != flowNo) {
        lines.push_back("9\tL\t订单编号:");
        lines.push_back("9\tL\t" + orderNo);
    }
    lines.push_back("9\tL\t流水编号:");
    lines.push_back("9\tL\t" + flowNo);
    lines.push_back(std::string("9\tL\t") + (refund ? "退款时间:" : "付款时间:") +
                    RequestValue(request, "SkOperDate"));
    return lines;
}

int ReceiptFooterCount(std::string_view footerSetting) {
    if (!IsIntStr(footerSetting)) return 3;
    // Any whole number passes the file loader; the page position can only
    // take what the settings window offers.
    return std::clamp(std::stoi(std::string(footerSetting)), kFooterMinLines, kFooterMaxLines);
}

}  // namespace tillora
