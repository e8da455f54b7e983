// CUPS takes a job and answers only "queued" (Qt does not even look at
// that): the pages are written to a PDF file, handed to CUPS here, and the
// job is followed until it is done, refused or stuck on a stopped printer.
#include <cups/cups.h>

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <chrono>
#include <thread>

#include "print/print_job.h"

namespace tillora {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(100);

// An IPP request's reply; freed when it goes.
class IppReply {
public:
    explicit IppReply(ipp_t* reply) : reply_(reply) {}
    ~IppReply() { ippDelete(reply_); }
    IppReply(const IppReply&) = delete;
    IppReply& operator=(const IppReply&) = delete;

    int Enum(const char* name, int missing) const {
        ipp_attribute_t* attribute =
            reply_ ? ippFindAttribute(reply_, name, IPP_TAG_ENUM) : nullptr;
        return attribute ? ippGetInteger(attribute, 0) : missing;
    }
    std::string Text(const char* name) const {
        ipp_attribute_t* attribute =
            reply_ ? ippFindAttribute(reply_, name, IPP_TAG_ZERO) : nullptr;
        const char* text = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
        return text ? text : "";
    }

private:
    ipp_t* reply_;
};

ipp_t* NewRequest(ipp_op_t operation, const char* uriName, const std::string& uri) {
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return request;
}

IppReply JobAttributes(int jobId) {
    return IppReply(cupsDoRequest(CUPS_HTTP_DEFAULT,
                                  NewRequest(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri",
                                             "ipp://localhost/jobs/" + std::to_string(jobId)),
                                  "/"));
}

IppReply PrinterAttributes(const std::string& printerName) {
    return IppReply(cupsDoRequest(CUPS_HTTP_DEFAULT,
                                  NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri",
                                             "ipp://localhost/printers/" + printerName),
                                  "/"));
}

std::string WithReason(std::string text, const std::string& reason) {
    return reason.empty() || reason == "none" ? text : text + "：" + reason;
}

// "OK" once the job is done; the failure when it ended otherwise or its
// printer stopped; "" while it is still on its way.
std::string JobFate(int jobId, const std::string& printerName) {
    const IppReply job = JobAttributes(jobId);
    const int state = job.Enum("job-state", 0);
    if (state == IPP_JSTATE_COMPLETED) return "OK";
    if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) {
        return WithReason("打印任务未能完成(" + printerName + ")", job.Text("job-state-reasons"));
    }
    const IppReply printer = PrinterAttributes(printerName);
    if (printer.Enum("printer-state", 0) == IPP_PSTATE_STOPPED) {
        return WithReason("打印机已停止，打印任务未能打印(" + printerName + ")",
                          printer.Text("printer-state-message"));
    }
    if (state == IPP_JSTATE_HELD) return "打印任务被挂起(" + printerName + ")";
    return {};
}

}  // namespace

PrintJob::PrintJob(const std::string& printerName)
    : printerName_(printerName),
      printer_(QPrinter::HighResolution),
      pages_(QDir::tempPath() + QStringLiteral("/tillora-print-XXXXXX.pdf")) {
    // The file is made now so its name is taken; Qt writes into it later.
    if (pages_.open()) pages_.close();
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(pages_.fileName());
}

std::string PrintJob::Submit(const std::string& title) {
    if (pages_.fileName().isEmpty()) return "无法创建打印文件";
    cups_option_t* options = nullptr;
    const int count = cupsAddOption(
        "media", printer_.pageLayout().pageSize().key().toStdString().c_str(), 0, &options);
    const int jobId = cupsPrintFile(printerName_.c_str(), pages_.fileName().toStdString().c_str(),
                                    title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (jobId == 0) {
        return WithReason("打印机拒绝了打印任务(" + printerName_ + ")", cupsLastErrorString());
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(kJobFateWaitMs);
    for (;;) {
        const std::string fate = JobFate(jobId, printerName_);
        if (!fate.empty()) return fate;
        if (Clock::now() >= deadline) return "OK";  // still printing: under way
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace tillora
