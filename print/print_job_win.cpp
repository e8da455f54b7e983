// The printer driver takes the job while the painter ends; Qt reports a
// refused or failed job through the printer's state.
#include "print/print_job.h"

namespace tillora {

PrintJob::PrintJob(const std::string& printerName)
    : printerName_(printerName), printer_(QPrinter::HighResolution) {
    printer_.setPrinterName(QString::fromStdString(printerName));
}

std::string PrintJob::Submit(const std::string&) {
    if (printer_.printerState() == QPrinter::Error ||
        printer_.printerState() == QPrinter::Aborted) {
        return "打印失败(" + printerName_ + ")";
    }
    return "OK";
}

}  // namespace tillora
