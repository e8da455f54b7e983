// End to end on a real serial line: from the last byte of a total frame
// written on the POS end of a socat pty pair to the amount shown in the
// floating window of the main window in capture mode "V" (target: median
// at most 20 ms). The main window runs with its services answered at once.
//   build/bin/bench_display_latency [ROUNDS]
#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/floating_window.h"
#include "app/main_window.h"
#include "capture/display_parse.h"
#include "platform/fake/fake_platform.h"
#include "pty_pair.h"
#include "sandbox_process.h"
#include "settings/settings_file.h"
#include "util/app_path.h"

namespace tillora {
namespace {

using Steady = std::chrono::steady_clock;

// The services keep a pointer to para, so it has to outlive the window built from them.
MainWindowServices InstantServices(Settings& para, const std::string& settingsFile) {
    MainWindowServices services;
    services.para = &para;
    services.settingsFileName = settingsFile;
    services.ownExeName = "tillora";
    services.checkProgramUpdate = [](std::uint32_t, const std::string&) {
        return StartupUpdateResult{"OK", false};
    };
    services.accountLogin = [](const std::string&, const std::string&) {
        return std::string("OK");
    };
    services.collectPayment = [](const std::string&, const std::string&, const std::string&) {
        return true;
    };
    services.keyboardObserver = std::make_unique<FakeKeyboardObserver>();
    services.hotKey = std::make_unique<FakeGlobalHotKey>();
    services.foregroundProcess = std::make_unique<FakeForegroundProcess>();
    services.windowActivator = std::make_unique<FakeWindowActivator>();
    return services;
}

// Runs the event loop until `done`; false after 5 s.
template <typename Done>
bool Spin(Done done) {
    // processEvents returns at once when nothing is pending, so this polls without sleeping and
    // adds no wait of its own to a measured latency. The deadline is checked between passes only.
    const auto end = Steady::now() + std::chrono::seconds(5);
    while (!done()) {
        if (Steady::now() > end) return false;
        QCoreApplication::processEvents();
    }
    return true;
}

}  // namespace
}  // namespace tillora

int main(int argc, char** argv) {
    using namespace tillora;
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed. A value set by the user wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const std::string dir = test::MakeTempDir();
    SetAppPath(dir + "/");
    test::PtyPair cable(dir + "/pos", dir + "/receiving");
    if (const std::string failed = cable.Start(); !failed.empty()) {
        std::fprintf(stderr, "%s\n", failed.c_str());
        return 1;
    }
    // These values reach the window through the settings file; para itself starts with its
    // defaults.
    Settings stored;
    stored.UserId = "10001";
    stored.SpyLdType = "V";
    stored.RcvComPort = cable.second();
    stored.DisComRate = "9600";
    SaveSettings(dir + "/settings.dat", stored);

    Settings para;
    int status = 0;
    {
        // The enclosing block destroys the POS end and then the window before the cable is stopped
        // and the directory removed.
        MainWindow form(InstantServices(para, dir + "/settings.dat"));
        form.show();
        test::PtyEnd pos(cable.first());
        // A filled LoginUserId marks the end of the start-up; frames are written only after that.
        if (!Spin([&] { return !para.LoginUserId.empty(); }) || !pos.IsOpen()) {
            std::fprintf(stderr, "the main window did not start\n");
            status = 1;
        }
        std::vector<double> latencies;
        for (int i = 0; status == 0 && i < rounds; ++i) {
            // Runs from 10.80 to 99.80 and starts over after 90 rounds. Neighbouring rounds always
            // differ, so the amount left from the previous round can't end the wait early.
            const std::string amount = std::to_string(10 + i % 90) + ".80";
            const std::string frame = DisplayTotalFrame(amount);
            pos.Write(frame);
            // Taken after Write returns, so the time spent writing is not part of the latency.
            const auto written = Steady::now();
            if (!Spin([&] { return form.Floating()->lbInfo->text().toStdString() == amount; })) {
                std::fprintf(stderr, "%s did not reach the floating window\n", amount.c_str());
                status = 1;
                break;
            }
            latencies.push_back(
                std::chrono::duration<double, std::milli>(Steady::now() - written).count());
            // Keeps the rounds apart; the latency is already stored, so the pause isn't measured.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Also reached after a failed round, to report the rounds before it; the check keeps the
        // indexing off an empty list.
        if (!latencies.empty()) {
            std::sort(latencies.begin(), latencies.end());
            // With 200 rounds the median is element 100 and p95 element 190 of the sorted times.
            std::printf(
                "%zu totals: last byte on the POS pty to the floating window: median %.2f ms, "
                "p95 %.2f ms, max %.2f ms\n",
                latencies.size(), latencies[latencies.size() / 2],
                latencies[latencies.size() * 95 / 100], latencies.back());
        }
    }
    cable.Stop();
    std::filesystem::remove_all(dir);
    return status;
}
