#pragma once

#include <QPrinter>
#include <QTemporaryFile>
#include <string>

namespace tillora {

// One print job on the named printer whose fate is learned, not assumed:
// paint on Printer(), end the painter, then Submit() hands the pages to the
// system's spooler and answers "OK" or why nothing will come out (job
// refused, aborted or cancelled, printer stopped). Linux prints through
// CUPS, Windows through the printer driver.
class PrintJob {
public:
    explicit PrintJob(const std::string& printerName);
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    QPrinter& Printer() { return printer_; }
    std::string Submit(const std::string& title);

private:
    std::string printerName_;
    QPrinter printer_;
    QTemporaryFile pages_;  // where the pages wait for the spooler, where one is used
};

// Longest wait for a job's fate; a job still printing then is taken as
// under way (a long receipt on a slow printer).
inline constexpr int kJobFateWaitMs = 5000;

}  // namespace tillora
