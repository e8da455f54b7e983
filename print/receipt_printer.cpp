/*
 * Turns a receipt request, or lines already in the receipt format, into one job on an installed
 * printer and reports the result as a string. Both ways in meet in PrintReceiptLines, which
 * resolves the settings and hands over to PrintOnPrinter; that opens the job, sets the paper,
 * draws line by line and submits. The vertical position y travels by reference through the drawing
 * calls in printer-independent units and becomes a pixel row just before text is drawn. Failures
 * below the two outer functions travel as exceptions, which those functions turn into the returned
 * message.
 */
#include "print/receipt_printer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <exception>
#include <stdexcept>

#include "print/print_job.h"
#include "print/printer_name.h"
#include "print/receipt_font.h"
#include "print/receipt_layout.h"

namespace tillora {
namespace {

QString ToQt(const std::string& text) {
    return QString::fromStdString(text);
}

void SetCanvasFont(QPainter& canvas, int pointSize) {
    // Starts from a fresh font, so nothing set for the previous line carries over to the next.
    QFont font(ReceiptFontFamily());
    font.setPointSize(pointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    canvas.setFont(font);
}

// The text's top edge at the pixel row, as the printer drivers place text:
// Qt draws at the baseline, so the row is moved down by the font's ascent.
void DrawTextAtRow(QPainter& canvas, int pixelRow, const std::string& text) {
    // Measured against the canvas's device: at the printer's resolution the ascent in pixels
    // differs from the screen's.
    const QFontMetrics metrics(canvas.font(), canvas.device());
    canvas.drawText(0, pixelRow + metrics.ascent(), ToQt(text));
}

std::vector<std::string> InstalledPrinterNames() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        names.push_back(name.toStdString());
    }
    return names;
}

// The title a job is known by in the printer's queue: the text of the
// receipt's second line ("收款凭证", "退款凭证", "日结单", ...).
std::string JobTitle(const std::vector<std::string>& lines) {
    // With fewer than two lines, a second line that does not parse, or one with empty text, the
    // title falls back to "Tillora".
    const auto title = lines.size() > 1 ? ParseReceiptLine(lines[1]) : std::nullopt;
    return title && !title->text.empty() ? title->text : "Tillora";
}

// Prints the lines on the printer chosen by name; throws the failure's message.
void PrintOnPrinter(const std::string& printerName, const std::vector<std::string>& lines,
                    int paperWidth, int footerCount) {
    PrintJob job(printerName);
    QPrinter& printer = job.Printer();
    if (!printer.isValid()) throw std::runtime_error("打印机不可用(" + printerName + ")");
    printer.setPageOrientation(QPageLayout::Portrait);
    // The paper is as wide as its printable width: lines start at its left edge.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!SetReceiptPaper(printer, paperWidth, kReceiptPaperLength)) {
        throw std::runtime_error("打印机不支持自定义纸张(" + printerName + ")");
    }
    const std::string title = JobTitle(lines);
    printer.setDocName(ToQt(title));

    const int logPixelsY = printer.logicalDpiY();
    QPainter canvas;
    if (!canvas.begin(&printer)) throw std::runtime_error("无法开始打印(" + printerName + ")");
    try {
        int y = 0;
        SetCanvasFont(canvas, 9);
        for (const std::string& line : lines)
            PrintReceiptLine(canvas, paperWidth, line, y, logPixelsY);
        // The footer is blank feed: y moves on and nothing is drawn for it.
        y += footerCount * kReceiptLineUnit;
        if (footerCount >= kFooterDotMinLines) {
            // The dot puts ink at the far end of the blank footer; the font in use before it is
            // put back afterwards.
            const QFont lineFont = canvas.font();
            SetCanvasFont(canvas, kFooterDotSize);
            DrawTextAtRow(canvas, ReceiptPixelRow(y, logPixelsY), ".");
            canvas.setFont(lineFont);
        }
    } catch (...) {
        // Abort comes before end, because ending the painter first would complete the document and
        // a half-drawn receipt could be printed.
        printer.abort();
        canvas.end();
        throw;
    }
    // Drawing calls report no errors themselves, so a failure during the run shows up here, before
    // the job is submitted.
    if (!canvas.end() || printer.printerState() == QPrinter::Error) {
        throw std::runtime_error("打印失败(" + printerName + ")");
    }
    const std::string fate = job.Submit(title);
    if (fate != "OK") throw std::runtime_error(fate);
}

}  // namespace

std::string PrintReceipt(const std::vector<std::string>& request, Settings settings) {
    try {
        // The catch below serves BuildReceiptLines; PrintReceiptLines already turns its own
        // exceptions into a message.
        return PrintReceiptLines(BuildReceiptLines(request, settings.StoreName), settings);
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string PrintReceiptLines(const std::vector<std::string>& lines, Settings settings) {
    try {
        // Converted inside the try, like the paper width below, so an exception from either
        // becomes the returned message.
        const int footerCount = ReceiptFooterCount(settings.PrtFooterCnt);
        if (settings.PrtDrvName.empty()) return "尚未配置打印机";
        const std::vector<std::string> installed = InstalledPrinterNames();
        const int index = FindPrinterIndex(settings.PrtDrvName, installed);
        if (index < 0) return "本机未找到打印机驱动(" + settings.PrtDrvName + ")";
        // The job gets the installed spelling of the name at the matched index, not the text from
        // the settings.
        PrintOnPrinter(installed[static_cast<std::size_t>(index)], lines,
                       ReceiptPaperWidth(settings.PrtDrvPaperSize), footerCount);
        return "OK";
    } catch (const std::exception& e) {
        return e.what();
    }
}

void PrintReceiptLine(QPainter& canvas, int paperWidth, const std::string& line, int& y,
                      int logPixelsY) {
    const auto parsed = ParseReceiptLine(line);
    if (!parsed) throw std::invalid_argument("打印行格式错误: " + line);
    SetCanvasFont(canvas, parsed->size);
    DrawTextAtRow(canvas, ReceiptPixelRow(y, logPixelsY), LayoutReceiptText(*parsed, paperWidth));
    // The advance follows the font just set on the canvas, so it has to come after SetCanvasFont.
    y += ReceiptLineAdvance(canvas.font().pointSize());
}

int FindPrinterIndex(const std::string& name) {
    return FindPrinterIndex(name, InstalledPrinterNames());
}

bool SetReceiptPaper(QPrinter& printer, int width, int length) {
    // Tenths of a millimetre become millimetres: width 580 and length 2970 give 58.0 x 297.0 mm.
    // ExactMatch keeps Qt from swapping the size for a standard one that is merely close.
    const double heightMm =
        length != 0 ? length / 10.0
                    : printer.pageLayout().pageSize().size(QPageSize::Millimeter).height();
    const QPageSize paper(QSizeF(width / 10.0, heightMm), QPageSize::Millimeter,
                          QStringLiteral("Custom"), QPageSize::ExactMatch);
    return printer.setPageSize(paper);
}

}  // namespace tillora
