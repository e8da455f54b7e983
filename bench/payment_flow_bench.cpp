// Client-side time of a paid-at-once payment through the customer-code
// dialog against the local tillora-sandbox: from the code's Enter to the
// request on the wire, and from the reply to the dialog closed. Then the
// accuracy of the polling waits (500 ... 2500 ms).
//   QT_QPA_PLATFORM=offscreen build/bin/bench_payment_flow [ROUNDS]
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "config/service_config.h"
#include "payclient/pay_operations.h"
#include "payment/collect_payment.h"
#include "payment/customer_code_dialog.h"
#include "payment/payment_progress_dialog.h"
#include "sandbox_process.h"
#include "util/app_path.h"

namespace tillora {
namespace {

using bench::Ms;
using bench::Report;
using bench::Steady;

// The real pay steps with the moments the barcode request leaves and its
// reply arrives noted.
class TimedSteps : public PayClientSteps {
public:
    // Each post made through BarCode overwrites both moments, so they belong to the latest
    // request. PaymentRounds reads them only after the dialog has ended as paid.
    Steady::time_point onWire;
    Steady::time_point replied;

    PayBarCodeResult BarCode(const PayEndpoints& urls, const std::string& markerTag,
                             const std::string& payType, const std::string& storeId,
                             const std::string& storeName, const std::string& dogNo,
                             const std::string& posNo, const std::string& outTradeNo,
                             const std::string& customerCode, const std::string& total) override {
        // Only the post of the default environment is replaced; whatever else PayBarCode takes
        // from it stays real. The original post is copied out first, because the wrapper still has
        // to call it once env.post has been overwritten.
        PayEnv env = DefaultPayEnv();
        const auto post = env.post;
        env.post = [this, post](const std::string& url, const std::vector<std::string>& lines) {
            onWire = Steady::now();
            HttpPostResult result = post(url, lines);
            replied = Steady::now();
            return result;
        };
        return PayBarCode(urls, markerTag, payType, storeId, storeName, dogNo, posNo, outTradeNo,
                          customerCode, total, env);
    }
};

// Voice and receipt do nothing and printing reports "OK", so neither adds time to a round. The
// last message text is kept in failure, for PaymentRounds to print when a payment does not go
// through.
struct Quiet : PaymentVoice, PaymentReceipt, PaymentMessages {
    std::string failure;
    void Announce(const std::string&, const std::string&) override {}
    std::string Print(const std::vector<std::string>&, const Settings&) override { return "OK"; }
    void ShowInfo(const std::string& text) override { failure = text; }
};

// Makes one payment per round with fresh steps, runner and dialog. The first round that is not
// paid ends the run with false, so the two reports are printed only when every round was paid.
bool PaymentRounds(int rounds) {
    test::SandboxProcess sandbox;
    if (!sandbox.error().empty()) {
        std::fprintf(stderr, "%s\n", sandbox.error().c_str());
        return false;
    }
    // The path has to be set before the reload, so that the configuration read is the sandbox's
    // own.
    SetAppPath(sandbox.appDir());
    ReloadCurrentServiceConfig();
    Settings settings;
    settings.UserId = "10001";
    settings.StoreName = "bench";
    settings.NetPay = "G";

    std::vector<double> toWire;
    std::vector<double> toClosed;
    for (int round = 0; round < rounds; ++round) {
        TimedSteps steps;
        SleepingWaiter waiter;
        Quiet quiet;
        DialogCommandRunner runner(nullptr, steps, waiter);
        const CollectEnv env{runner, quiet, quiet, quiet, SystemClock()};
        // The callback holds settings and env by reference. Both are declared before the dialog
        // and so outlive it.
        CustomerCodeDialog dialog(
            settings, [&](const std::string& payType, const std::string& command,
                          const std::string& code, std::string& amount, std::string& orderNo) {
                return CollectPayment(settings, payType, command, code, amount, orderNo, env);
            });
        dialog.PayAmount = "12.50";
        Steady::time_point enter;
        Steady::time_point closed;
        QObject::connect(&dialog, &QDialog::finished, [&] { closed = Steady::now(); });
        // Queued before exec(), which blocks, and fired only once the dialog's event loop runs, so
        // the key reaches an open dialog. The clock is read after the text is set, which keeps
        // filling the field out of the figure.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.CodeEdit->setText("134567890123450000");
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
            enter = Steady::now();
            QApplication::sendEvent(dialog.CodeEdit, &press);
        });
        if (dialog.exec() != CustomerCodeDialog::kModalPaid) {
            std::fprintf(stderr, "payment failed: %s\n", quiet.failure.c_str());
            return false;
        }
        // The server's share, from onWire to replied, falls into neither figure. With Enter at 0
        // ms, the request out at 3, the reply at 40 and the dialog closed at 45, the round adds 3
        // to toWire and 5 to toClosed.
        toWire.push_back(Ms(steps.onWire - enter));
        toClosed.push_back(Ms(closed - steps.replied));
    }
    Report("Enter -> request on the wire", toWire);
    Report("reply -> dialog closed", toClosed);
    return true;
}

// The wanted time grows with the pass number: with a step of 500 ms, pass 3 waits 1500 ms. A
// positive difference in the last column means the waiter slept too long.
void PollingWaits() {
    SleepingWaiter waiter;
    for (int pass = 1; pass <= kPollPasses; ++pass) {
        const int wanted = pass * kPollStepMs;
        const auto start = Steady::now();
        waiter.WaitMs(wanted);
        const double took = Ms(Steady::now() - start);
        std::printf("polling wait %d: wanted %4d ms, took %8.2f ms (%+.2f ms)\n", pass, wanted,
                    took, took - wanted);
    }
}

}  // namespace
}  // namespace tillora

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Without an argument 30 rounds are run. Text that is no number reads as 0 and is raised to 1,
    // as is a negative number, so the reports have at least one value.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    if (!tillora::PaymentRounds(rounds)) return 1;
    tillora::PollingWaits();
    return 0;
}
