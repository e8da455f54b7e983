#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QString>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "cups_server.h"
#include "print/receipt_printer.h"
#include "temp_app_dir.h"

namespace tillora {
namespace {

const std::vector<std::string> kRequest = {"SkTypeCn=支付宝", "SkAmount=12.50",
                                           "SkFlowNo=2026121622001400001",
                                           "SkOperDate=2026/12/16 21:45:00"};

constexpr int kJobTimeoutMs = 30000;

struct PdfPage {
    double widthPt = 0;
    double heightPt = 0;
};

PdfPage PageSize(const std::string& pdf) {
    const std::string info = test::CommandOutput("pdfinfo '" + pdf + "'");
    std::smatch m;
    PdfPage page;
    if (std::regex_search(info, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))) {
        page.widthPt = std::stod(m[1]);
        page.heightPt = std::stod(m[2]);
    }
    return page;
}

double MmToPt(double mm) {
    return mm / 25.4 * 72.0;
}

// Lines of the PDF's text, blank ones dropped, blanks inside collapsed.
// NFKC because CJK fonts share one glyph between an ideograph and its Kangxi
// radical (小 and ⼩), and the PDF's text map may name either.
std::vector<std::string> PdfLines(const std::string& pdf) {
    const std::string text =
        QString::fromStdString(test::CommandOutput("pdftotext -layout '" + pdf + "' -"))
            .normalized(QString::NormalizationForm_KC)
            .toStdString();
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line =
            std::regex_replace(text.substr(start, end - start), std::regex(" +"), " ");
        line = std::regex_replace(line, std::regex("^ | $|\f"), "");
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// One daemon and one application for the suite: libcups and Qt's printer
// list keep the server they first talked to for the life of the process.
// Top edge, in points from the top of the page, of the first word that
// starts with `prefix`; -1 when there is none.
double WordTop(const std::string& pdf, const std::string& prefix) {
    const std::string boxes = test::CommandOutput("pdftotext -bbox '" + pdf + "' -");
    const std::regex word(R"re(<word xMin="[\d.]+" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word);
         it != std::sregex_iterator(); ++it) {
        if ((*it)[2].str().rfind(prefix, 0) == 0) return std::stod((*it)[1]);
    }
    return -1;
}

// 1/180 inch, the receipt's vertical unit, in points.
double UnitsToPt(int units) {
    return units * 72.0 / 180.0;
}

class PrintReceiptCups : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (geteuid() != 0) return;
        cups_ = new test::CupsServer("Tillora-Receipt",
                                     {{"Tillora-Rejecting", test::FailingQueue::Rejecting},
                                      {"Tillora-Stopped", test::FailingQueue::Stopping}});
        static int argc = 1;
        static char arg0[] = "test";
        static char* argv[] = {arg0, nullptr};
        app_ = new QGuiApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app_;
        delete cups_;
        app_ = nullptr;
        cups_ = nullptr;
    }
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "cupsd must run as root to start its backends";
        ASSERT_EQ(cups_->Error(), "");
        cups_->ClearJobFiles();
    }

    Settings MakeSettings(const std::string& paper, const std::string& footer) const {
        Settings settings;
        settings.PrtDrvName = "\\\\front-desk\\tillora-receipt";  // network form, other case
        settings.PrtDrvPaperSize = paper;
        settings.PrtFooterCnt = footer;
        settings.StoreName = "便利小店";
        return settings;
    }

    static test::CupsServer* cups_;
    static QGuiApplication* app_;
};

test::CupsServer* PrintReceiptCups::cups_ = nullptr;
QGuiApplication* PrintReceiptCups::app_ = nullptr;

TEST_F(PrintReceiptCups, PrintsTheNineLinesOnCustomPaperWithTheFooterDot) {
    ASSERT_EQ(PrintReceipt(kRequest, MakeSettings("80", "3")), "OK");
    const std::string pdf = cups_->WaitForJobFile(kJobTimeoutMs);
    ASSERT_NE(pdf, "") << "no job reached the backend";

    const PdfPage page = PageSize(pdf);
    EXPECT_NEAR(page.widthPt, MmToPt(72.0), 0.5);
    EXPECT_NEAR(page.heightPt, MmToPt(297.0), 0.5);

    const std::vector<std::string> expected = {"便利小店",
                                               "收款凭证",
                                               std::string(44, '*'),
                                               "交易类型: 支付宝",
                                               "收款金额: 12.50",
                                               std::string(44, '*'),
                                               "流水编号:",
                                               "2026121622001400001",
                                               "付款时间:2026/12/16 21:45:00",
                                               "."};
    EXPECT_EQ(PdfLines(pdf), expected);

    // Lines start at their rows: the ninth after 2 x 35 + 26 + 2 x 35 + 3 x 26,
    // the footer dot 3 x 35 below where a tenth would start.
    EXPECT_NEAR(WordTop(pdf, "付款时间"), UnitsToPt(244), 0.5);
    EXPECT_NEAR(WordTop(pdf, "."), UnitsToPt(244 + 26 + 105), 0.5);
}

TEST_F(PrintReceiptCups, NarrowPaperWithOneFooterLinePrintsNoDot) {
    ASSERT_EQ(PrintReceipt(kRequest, MakeSettings("58", "1")), "OK");
    const std::string pdf = cups_->WaitForJobFile(kJobTimeoutMs);
    ASSERT_NE(pdf, "");
    EXPECT_NEAR(PageSize(pdf).widthPt, MmToPt(48.0), 0.5);
    const std::vector<std::string> lines = PdfLines(pdf);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[2], std::string(30, '*'));
    EXPECT_EQ(lines.back(), "付款时间:2026/12/16 21:45:00");
}

TEST_F(PrintReceiptCups, ReportsMissingOrUnknownPrinter) {
    Settings settings = MakeSettings("80", "3");
    settings.PrtDrvName = "";
    EXPECT_EQ(PrintReceipt(kRequest, settings), "尚未配置打印机");
    settings.PrtDrvName = "XP-80C";
    EXPECT_EQ(PrintReceipt(kRequest, settings), "本机未找到打印机驱动(XP-80C)");
    EXPECT_EQ(FindPrinterIndex("TILLORA-RECEIPT"), 0);
    EXPECT_EQ(cups_->WaitForJobFile(500), "");
}

// A refund's paper is a refund voucher, never a payment voucher.
TEST_F(PrintReceiptCups, ARefundPrintsARefundVoucher) {
    std::vector<std::string> request = kRequest;
    request.push_back("SkCommand=ClearPay");
    ASSERT_EQ(PrintReceipt(request, MakeSettings("80", "1")), "OK");
    const std::string pdf = cups_->WaitForJobFile(kJobTimeoutMs);
    ASSERT_NE(pdf, "");
    const std::vector<std::string> lines = PdfLines(pdf);
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[1], "退款凭证");
    EXPECT_EQ(lines[4], "退款金额: 12.50");
    EXPECT_EQ(lines[8], "退款时间:2026/12/16 21:45:00");
    for (const std::string& line : lines) EXPECT_EQ(line.find("收款"), std::string::npos) << line;
}

// What CUPS does with the job is the answer: a queue that refuses it and a
// printer that stopped on it are failures, not "OK" with nothing printed.
TEST_F(PrintReceiptCups, ARefusedJobOrAStoppedPrinterIsAFailure) {
    Settings settings = MakeSettings("80", "1");
    settings.PrtDrvName = "Tillora-Rejecting";
    const std::string refused = PrintReceipt(kRequest, settings);
    EXPECT_EQ(refused.rfind("打印机拒绝了打印任务(Tillora-Rejecting)：", 0), 0u) << refused;
    settings.PrtDrvName = "Tillora-Stopped";
    const std::string stopped = PrintReceipt(kRequest, settings);
    EXPECT_EQ(stopped.rfind("打印机已停止，打印任务未能打印(Tillora-Stopped)", 0), 0u) << stopped;
    EXPECT_EQ(cups_->WaitForJobFile(500), "");
}

// tillora-cli lays out and prints with the settings of the program folder.
TEST_F(PrintReceiptCups, CliPrintsOnTheConfiguredPrinter) {
    TempAppDir appDir;
    const std::string dir = appDir.File("");
    ASSERT_EQ(test::RunCli(dir, {"settings", "set", "PrtDrvName=TILLORA-RECEIPT",
                                 "PrtDrvPaperSize=76", "StoreName=便利小店"})
                  .exitCode,
              0);
    const auto run = test::RunCli(dir, {"receipt", "--type", "未知", "--amount", "0.01", "--flow",
                                        "F1", "--date", "2026/12/16 08:00:00", "--print"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string(11, ' ') + "便利小店\n" + std::string(11, ' ') + "收款凭证\n" +
                           std::string(40, '*') + "\n" + std::string(7, ' ') + "交易类型:  未知\n" +
                           std::string(7, ' ') + "收款金额:  0.01\n" + std::string(40, '*') +
                           "\n流水编号:\nF1\n付款时间:2026/12/16 08:00:00\n" + "status=OK\n");
    const std::string pdf = cups_->WaitForJobFile(kJobTimeoutMs);
    ASSERT_NE(pdf, "");
    EXPECT_NEAR(PageSize(pdf).widthPt, MmToPt(63.5), 0.5);
    EXPECT_EQ(PdfLines(pdf).at(3), "交易类型: 未知");
}

}  // namespace
}  // namespace tillora
