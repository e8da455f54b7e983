// Gallery pictures of the settings window's four pages.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <cstdio>
#include <functional>

#include <QPainter>

#include "app/core/settings_change.h"
#include "app/gallery/gallery.h"
#include "app/program_restart.h"
#include "print/receipt_layout.h"
#include "print/receipt_printer.h"
#include "settings_ui/bill_rules.h"
#include "settings_ui/day_slip.h"
#include "settings_ui/settings_controls.h"
#include "settings_ui/settings_window.h"
#include "ui/button_grid.h"
#include "ui/message_dialog.h"
#include "widgets/flat_button.h"

namespace tillora {
namespace {

// Twenty-three bills of one day: paid, refunded and one not yet confirmed.
FlowListResult SampleBills(std::vector<BillRow>& rows, int pageIndex, int pageSize) {
    // Returns one page of the sample but reports the full count of 23, as a paged list needs. With
    // a page size of 10, page 0 gives bills 0 to 9 and page 2 only bills 20 to 22; a page past the
    // end gives no rows.
    rows.clear();
    constexpr int kCount = 23;
    for (int i = pageIndex * pageSize; i < (pageIndex + 1) * pageSize && i < kCount; ++i) {
        // Bill 0 gets status 0 and bill 3 gets 22. Of the rest, bills 1, 5, 9 and so on get 11,
        // and the others 12.
        const int status = i == 0 ? 0 : i == 3 ? 22 : i % 4 == 1 ? 11 : 12;
        char stamp[64];
        // Times run backwards, newest first: bill 0 is at 18:59:15 and bill 22 at 13:15:15. The
        // minute would turn negative from bill 30 on, so kCount can't grow that far without a new
        // formula.
        std::snprintf(stamp, sizeof stamp, "2026-12-17 %02d:%02d:15", 18 - i / 4, 59 - 2 * i);
        rows.push_back(BillRowFromRecord(stamp, "ReVav-10001-20261217" + std::to_string(185915 - i),
                                         status, status == 11 ? 0 : 1, 12.5 + 3 * i));
    }
    return {"OK", kCount};
}

// A page of the window over sample settings; `adjust` changes the sample
// before the window opens, `act` works the window before the picture.
QImage RenderPage(int page,
                  const std::function<void(Settings&, SettingsWindowServices&)>& adjust = {},
                  const std::function<void(SettingsWindow&)>& act = {},
                  const char* billType = "0") {
    static Settings para;
    // The static object is reused by each call, so it is reset here; otherwise a change made by
    // one picture's adjust would show up in the next picture.
    para = {};
    para.UserId = "10001";
    para.UserPass = "demo1234";
    para.StoreName = "一号店";
    para.LoginUserId = "10001";
    para.NetPay = "G";
    para.KeyTimeOut = 30;
    para.HotKeyMain = "F2";
    para.UseWholeKeyHook = "Y";
    para.SpyLdType = "V";
    para.RcvComPort = "COM2";
    para.DisComRate = "9600";
    para.PrtDrvName = "Receipt";
    para.PrtDrvPaperSize = "58";
    para.SkAutoPrtBill = "Y";
    para.PrtPageCnt = "1";
    para.PrtFooterCnt = "3";
    SettingsWindowServices services;
    services.para = &para;
    services.versionText = "V20191121";
    services.listPrinters = [] { return std::vector<std::string>{"Receipt"}; };
    services.listSerialPorts = [] {
        return std::vector<SerialPortEntry>{{"/dev/ttyUSB0", "USB-Serial Controller (Prolific)"}};
    };
    // The three string arguments are ignored, so the list holds the same bills whatever filter the
    // window asks for.
    services.getFlowList = [](std::vector<BillRow>& rows, const std::string&, const std::string&,
                              const std::string&, int pageIndex,
                              int pageSize) { return SampleBills(rows, pageIndex, pageSize); };
    // Runs after the sample values are set and before the window is built, so it can replace both
    // settings and services. An empty function is skipped.
    if (adjust) adjust(para, services);
    SettingsWindow window(services);
    window.OpenOnBillPage = page == 3;
    window.show();
    const char* const menuKeys[] = {"BPara_base", "BPara_Zf", "BPara_adv", "BPara_Rpt"};
    // page indexes the four menu keys and must be 0 to 3.
    window.PageMenu->SelectSpKey(menuKeys[page], true, false);
    if (page == 3) {
        // The bill type is chosen before the click, so the query started by the click already uses
        // it.
        window.eBillType->SetKey(billType);
        window.BtnSaaSMain->click();
        QElapsedTimer waited;
        waited.start();
        // The bills arrive through the event loop, so events are run until the request ends and
        // the totals text contains the counter word. The five seconds, counted from just after the
        // click, limit only the wait for that text; a running request is waited for without a
        // limit. If the time runs out, the picture is taken as it is.
        while (window.RequestRunning() ||
               (!window.LbTotals->text().contains("笔") && waited.elapsed() < 5000)) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    // Comes last, so it works on a window that is visible and already on its page.
    if (act) act(window);
    return GrabWidget(window);
}

QImage RenderRefundQuestion() {
    std::vector<BillRow> rows;
    SampleBills(rows, 0, 10);
    MessageDialog dialog;
    dialog.SetTitle(QStringLiteral("确认信息"));
    // rows[1] is the bill with status 11, stamped 18:57:15, with an amount of 15.5.
    dialog.SetText(QString::fromStdString(RefundQuestion(rows[1])));
    dialog.IsConfirm = true;
    return GrabWidget(dialog);
}

// Receipt lines on 58 mm paper as a 203-dpi thermal printer draws them,
// through the printing code's own line drawing.
QImage RenderPaper(const std::vector<std::string>& lines) {
    // Lengths are in tenths of a millimetre, 254 to the inch, so length * 203 / 254 gives pixels.
    // A width of 580 would come to 463 pixels, or 479 with the margin.
    constexpr int kDpi = 203;
    const int paperWidth = ReceiptPaperWidth("58");
    // A first pass adds up the line advances, because the image height must be known before
    // anything is drawn. Each line has to parse, since the result is dereferenced.
    int height = 0;
    for (const std::string& line : lines)
        height += ReceiptLineAdvance(ParseReceiptLine(line)->size);
    QImage paper(paperWidth * kDpi / 254 + 16, ReceiptPixelRow(height, kDpi) + 24,
                 QImage::Format_RGB32);
    // A metre is 10000 tenths of a millimetre, so 203 dpi becomes 7992 dots per metre. This gives
    // the image the same resolution as the line drawing is told to use.
    paper.setDotsPerMeterX(kDpi * 10000 / 254);
    paper.setDotsPerMeterY(kDpi * 10000 / 254);
    paper.fill(Qt::white);
    QPainter canvas(&paper);
    // Half of the 16 and 24 extra pixels, so the margins are equal on opposite sides.
    canvas.translate(8, 12);
    int y = 0;
    for (const std::string& line : lines) PrintReceiptLine(canvas, paperWidth, line, y, kDpi);
    return paper;
}

// The extra name=value fields go after the common ones, so one sample sale serves both the refund
// and the reprint slip.
std::vector<std::string> SampleReceipt(std::vector<std::string> extra) {
    std::vector<std::string> request = {"SkTypeCn=微信", "SkAmount=15.5",
                                        "SkFlowNo=TS20261217185700000123",
                                        "SkOperDate=2026-12-17 18:57:15"};
    request.insert(request.end(), extra.begin(), extra.end());
    return BuildReceiptLines(request, "一号店");
}

QImage RenderDaySlip() {
    std::vector<BillRow> rows;
    // A page size of 100 is more than the 23 bills, so the slip covers the whole day in one call.
    SampleBills(rows, 0, 100);
    return RenderPaper(BuildDaySlip(rows, "2026-12-17", "一号店", "2026-12-17 19:05:00").lines);
}

// The setup checks of the second page after a scan, a sound test without
// the voice files, with a hot key POS programs use.
QImage RenderPayChecks() {
    const auto adjust = [](Settings& para, SettingsWindowServices& services) {
        para.HotKeyMain = "Q";
        services.playTestSound = [] { return std::string("缺少语音文件：wxPay.wav、1.wav"); };
        services.autostartOn = [] { return true; };
        // Answers OK and changes nothing, so making the picture leaves the machine's autostart as
        // it was.
        services.setAutostart = [](bool) { return std::string("OK"); };
    };
    return RenderPage(1, adjust, [](SettingsWindow& window) {
        window.eScanTest->setText(QStringLiteral("284567890123456789"));
        window.ScanTestEntered();
        // The sound test finishes through the event loop, so events are run until it reports that
        // it is done; grabbing sooner would miss the result.
        window.BtnSoundTestClick();
        while (window.SoundTestRunning()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    });
}

// The setup checks of the third page: a refused test slip, a serial watch
// on a port that is not there.
QImage RenderAdvancedChecks() {
    const auto adjust = [](Settings& para, SettingsWindowServices& services) {
        para.RcvComPort = "/dev/tillora-no-port";
        // Returns a refusal text instead of printing, so the picture shows the error case without
        // needing a printer.
        services.printReceipt = [](const std::vector<std::string>&, const Settings&) {
            return std::string("打印任务被拒绝：打印机“Receipt”已停用");
        };
    };
    return RenderPage(2, adjust, [](SettingsWindow& window) {
        window.BtnSerialWatchClick();
        window.BtnPrintTestClick();
    });
}

// The box is grabbed but not executed, so the question gets no answer and nothing restarts.
QImage RenderRestartQuestion() {
    MessageDialog box;
    SetUpRestartQuestion(box, QString::fromStdString(NextStartNotice({"注销当前账号"})));
    return GrabWidget(box);
}

}  // namespace

// The bill shot with type "2" passes empty adjust and act functions only to reach the fourth
// parameter; the other shots keep the default "0".
GalleryShots SettingsGalleryShots() {
    return {
        {"settings_base", [] { return RenderPage(0); }},
        {"settings_pay", [] { return RenderPage(1); }},
        {"settings_advanced", [] { return RenderPage(2); }},
        {"settings_bills", [] { return RenderPage(3); }},
        {"settings_bills_alipay", [] { return RenderPage(3, {}, {}, "2"); }},
        {"bills_refund_question", [] { return RenderRefundQuestion(); }},
        {"receipt_refund", [] { return RenderPaper(SampleReceipt({"SkCommand=ClearPay"})); }},
        {"receipt_reprint",
         [] {
             return RenderPaper(
                 SampleReceipt({"SkReprint=Y", "SkOrderNo=ReVav-10001-20261217185715"}));
         }},
        {"receipt_day_slip", [] { return RenderDaySlip(); }},
        {"settings_pay_checks", RenderPayChecks},
        {"settings_advanced_checks", RenderAdvancedChecks},
        {"settings_restart_question", RenderRestartQuestion},
    };
}

}  // namespace tillora
