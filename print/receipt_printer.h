#pragma once

#include <string>
#include <vector>

#include "settings/settings.h"

class QPainter;
class QPrinter;

namespace tillora {

// Prints the payment receipt for a request of "name=value" lines (SkTypeCn,
// SkAmount, SkFlowNo, SkOperDate) on the printer named by the settings'
// PrtDrvName, paper PrtDrvPaperSize, PrtFooterCnt blank lines after it.
// "OK", or the message to show ("尚未配置打印机", "本机未找到打印机驱动(name)",
// or the printer's failure). Never throws. Needs a QGuiApplication and runs
// on its thread (Qt's printing and fonts are not thread-safe).
// A refused job, one that ends without printing and a stopped printer are
// failures too (the job is followed for up to kJobFateWaitMs).
std::string PrintReceipt(const std::vector<std::string>& request, Settings settings);

// The same for lines already in the receipt line format (the day's slip).
std::string PrintReceiptLines(const std::vector<std::string>& lines, Settings settings);

// Draws one line of the receipt line format at the pixel row of `y` (1/180
// inch) on a device of `logPixelsY` dpi and advances `y` by the line's height.
// Throws std::invalid_argument for a line without a valid size.
void PrintReceiptLine(QPainter& canvas, int paperWidth, const std::string& line, int& y,
                      int logPixelsY);

// Index of the installed printer that `name` designates, or -1.
int FindPrinterIndex(const std::string& name);

// Sets a user-defined paper of `width` x `length` tenths of a millimetre;
// a length of 0 keeps the current paper length. False when the printer
// refuses the size.
bool SetReceiptPaper(QPrinter& printer, int width, int length);

}  // namespace tillora
