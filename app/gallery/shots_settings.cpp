// Gallery pictures of the settings window's four pages.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <cstdio>

#include "app/gallery/gallery.h"
#include "settings_ui/settings_window.h"
#include "ui/button_grid.h"
#include "widgets/flat_button.h"

namespace tillora {
namespace {

// Twenty-three bills of one day: paid, refunded and one not yet confirmed.
FlowListResult SampleBills(std::vector<BillRow>& rows, int pageIndex, int pageSize) {
    rows.clear();
    constexpr int kCount = 23;
    for (int i = pageIndex * pageSize; i < (pageIndex + 1) * pageSize && i < kCount; ++i) {
        const int status = i == 0 ? 0 : i == 3 ? 22 : i % 4 == 1 ? 11 : 12;
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "2026-12-17 %02d:%02d:15", 18 - i / 4, 59 - 2 * i);
        rows.push_back(BillRowFromRecord(stamp, "ReVav-10001-20261217" + std::to_string(185915 - i),
                                         status, status == 11 ? 0 : 1, 12.5 + 3 * i));
    }
    return {"OK", kCount};
}

QImage RenderPage(int page) {
    static Settings para;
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
    services.listSerialPorts = [] { return std::vector<std::string>{}; };
    services.getFlowList = [](std::vector<BillRow>& rows, const std::string&, const std::string&,
                              const std::string&, int pageIndex,
                              int pageSize) { return SampleBills(rows, pageIndex, pageSize); };
    SettingsWindow window(services);
    window.OpenOnBillPage = page == 3;
    window.show();
    const char* const menuKeys[] = {"BPara_base", "BPara_Zf", "BPara_adv", "BPara_Rpt"};
    window.PageMenu->SelectSpKey(menuKeys[page], true, false);
    if (page == 3) {
        window.BtnSaaSMain->click();
        QElapsedTimer waited;
        waited.start();
        while (window.RequestRunning() ||
               (!window.LbTotals->text().contains("笔") && waited.elapsed() < 5000)) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    return GrabWidget(window);
}

}  // namespace

GalleryShots SettingsGalleryShots() {
    return {
        {"settings_base", [] { return RenderPage(0); }},
        {"settings_pay", [] { return RenderPage(1); }},
        {"settings_advanced", [] { return RenderPage(2); }},
        {"settings_bills", [] { return RenderPage(3); }},
    };
}

}  // namespace tillora
