// The settings window: open to painted; a bill page turn against the local
// tillora-sandbox from the click to the rows painted (client time = total
// minus the request's own time); and the longest UI-thread stall while a
// bill query waits on a server that never answers (10 s read time-out).
//   QT_QPA_PLATFORM=offscreen build/bin/bench_settings_window [ROUNDS]
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "config/service_config.h"
#include "payclient/pay_operations.h"
#include "sandbox_process.h"
#include "settings_ui/bill_grid.h"
#include "settings_ui/grid_pager.h"
#include "settings_ui/settings_window.h"
#include "silent_server.h"
#include "util/app_path.h"
#include "widgets/flat_button.h"

namespace tillora {
namespace {

using bench::Ms;
using bench::Report;
using bench::Steady;

// Notes when a widget has been painted.
class PaintWatch : public QObject {
public:
    // Qt drops an event filter when the filter object is destroyed, so a watch may live on the
    // stack and be made anew for each measurement.
    explicit PaintWatch(QWidget& widget) { widget.installEventFilter(this); }
    bool painted = false;
    // Returning false lets the event go on to the widget. The flag is set just before the widget
    // paints, but SpinUntil looks at it only after processEvents has returned, when the painting
    // is done.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// Handles events until done() holds or the time is up. It does not tell which of the two happened,
// so a caller that depends on the outcome must check it again. processEvents does not wait for
// events here: the loop polls and sees a change quickly, at the cost of a busy core. A predicate
// that stays false makes it a plain pause with a live window.
void SpinUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
}

Settings BenchPara() {
    Settings para;
    para.UserId = "10001";
    para.UserPass = "demo1234";
    para.LoginUserId = "10001";
    para.NetPay = "G";
    para.KeyTimeOut = 30;
    para.SpyLdType = "N";
    return para;
}

void OpenToPainted(int rounds) {
    Settings para = BenchPara();
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        SettingsWindowServices services = DefaultSettingsWindowServices(para);
        // The services are built before the clock starts; constructing the window, showing it and
        // its first paint are all counted.
        const Steady::time_point start = Steady::now();
        SettingsWindow window(services);
        PaintWatch watch(window);
        window.show();
        SpinUntil([&] { return watch.painted; });
        times.push_back(Ms(Steady::now() - start));
    }
    Report("settings window open -> painted", times);
}

bool PageTurns(int rounds) {
    test::SandboxProcess sandbox;
    if (!sandbox.error().empty()) {
        std::fprintf(stderr, "%s\n", sandbox.error().c_str());
        return false;
    }
    SetAppPath(sandbox.appDir());
    ReloadCurrentServiceConfig();
    const PayEndpoints urls = BuildPayUrlDef("");
    // Fills the bill list so that there are pages to turn. The order numbers end in 100000 to
    // 100029 and the amounts run from 1.00 to 30.00, so no two payments share a number.
    for (int i = 0; i < 30; ++i) {
        PayBarCode(urls, "", "W", "", "", "10001", "SK",
                   "ReVav-10001-20261217" + std::to_string(100000 + i), "134567890123450000",
                   std::to_string(i + 1) + ".00");
    }
    Settings para = BenchPara();
    SettingsWindowServices services = DefaultSettingsWindowServices(para);
    Steady::duration fetchTime{};
    // The real fetch is copied out before its slot is overwritten, as the wrapper calls it.
    // fetchTime holds the latest request only and is declared before the window, which keeps the
    // wrapper referring to it.
    const auto fetch = services.getFlowList;
    services.getFlowList = [&fetchTime, fetch](std::vector<BillRow>& rows, const std::string& user,
                                               const std::string& begin, const std::string& end,
                                               int index, int size) {
        const Steady::time_point start = Steady::now();
        FlowListResult result = fetch(rows, user, begin, end, index, size);
        fetchTime = Steady::now() - start;
        return result;
    };
    SettingsWindow window(services);
    window.OpenOnBillPage = true;
    window.show();
    window.BtnSaaSMain->click();
    // The pager is null until there is a page to show, so both conditions are awaited. If it is
    // still null after the time-out, there is nothing to click and the run fails.
    SpinUntil([&] { return !window.RequestRunning() && window.Pager(); });
    GridPager* pager = window.Pager();
    if (!pager) return false;
    std::vector<double> totals;
    std::vector<double> clients;
    for (int i = 0; i < rounds; ++i) {
        SpinUntil([&] { return false; }, 30);  // let the totals fetch settle
        // Goes from page 1 to the next page and from any other page back to the first, so each
        // click is a real turn and the rounds never run past the last page.
        FlatButton* button = pager->CurrentPage() == 1 ? pager->Next() : pager->First();
        // Watches the viewport, because that is where a Qt item view paints its rows. Created only
        // now, the watch ignores paints from before the click.
        PaintWatch watch(*window.dgPayHis->viewport());
        const Steady::time_point start = Steady::now();
        button->click();
        SpinUntil([&] { return !window.RequestRunning() && watch.painted; });
        const Steady::duration total = Steady::now() - start;
        totals.push_back(Ms(total));
        // With 50 ms from click to paint and 42 ms spent in the request, 8 ms count as client
        // time.
        clients.push_back(Ms(total - fetchTime));
    }
    Report("page turn click -> rows painted", totals);
    Report("  of which client time", clients);
    return true;
}

void StalledQuery() {
    test::SilentServer silent;
    test::SandboxProcess sandbox;
    if (!sandbox.error().empty()) return;
    // The account service is pointed at the silent server before the configuration is reloaded;
    // done later, the query would still go to the sandbox.
    sandbox.SetService("account", "BaseUrl", silent.Url("http", ""));
    SetAppPath(sandbox.appDir());
    ReloadCurrentServiceConfig();
    Settings para = BenchPara();
    SettingsWindowServices services = DefaultSettingsWindowServices(para);
    std::string shown;
    // Keeps the message text for the printed result. The string is declared before the window
    // whose services refer to it.
    services.showInfo = [&shown](const QString& text) { shown = text.toStdString(); };
    SettingsWindow window(services);
    window.OpenOnBillPage = true;
    window.show();
    // Lets the window finish opening, so that this work is not taken for a stall of the query.
    SpinUntil([] { return false; }, 200);
    double longestGap = 0;
    Steady::time_point last = Steady::now();
    QTimer ticker;
    ticker.setInterval(5);
    // The timer is due every 5 ms on the UI thread, and a blocked thread delays it. A block of 120
    // ms thus shows as a gap of about 120 ms, while an idle thread still gives about 5, never
    // zero.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const Steady::time_point now = Steady::now();
        longestGap = std::max(longestGap, Ms(now - last));
        last = now;
    });
    ticker.start();
    const Steady::time_point start = Steady::now();
    window.BtnSaaSMain->click();
    // The limit of 30 s lies well above the 10 s read time-out, so the query can end by itself
    // first.
    SpinUntil([&] { return !window.RequestRunning(); }, 30000);
    std::printf("stalled query: ended after %.0f ms (%s); longest UI-thread gap %.1f ms\n",
                Ms(Steady::now() - start), shown.c_str(), longestGap);
}

}  // namespace
}  // namespace tillora

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    tillora::OpenToPainted(rounds);
    // Only a failure here sets the exit code; the stalled query prints its result and returns
    // nothing.
    if (!tillora::PageTurns(rounds)) return 1;
    tillora::StalledQuery();
    return 0;
}
