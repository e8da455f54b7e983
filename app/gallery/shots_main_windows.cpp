// Gallery pictures of the main window and the floating amount window.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <memory>

#include "app/floating_window.h"
#include "app/gallery/gallery.h"
#include "app/main_window.h"
#include "platform/fake/fake_platform.h"
#include "widgets/popup_menu.h"

namespace tillora {
namespace {

// Keys, hot key and the servers are not needed to draw the windows.
MainWindowServices DrawingServices(Settings& para) {
    MainWindowServices services;
    // Only a pointer is stored, so the caller's Settings must outlive the window built from these
    // services. The renderers below declare para before form for this reason: locals are destroyed
    // in reverse order.
    services.para = &para;
    services.checkProgramUpdate = [](std::uint32_t, const std::string&) {
        return StartupUpdateResult{"OK", false};
    };
    services.accountLogin = [](const std::string&, const std::string&) { return "OK"; };
    // Reports false without doing anything, so no payment is started while pictures are made.
    services.collectPayment = [](const std::string&, const std::string&, const std::string&) {
        return false;
    };
    services.customerCodeDialog = [](QWidget* parent, const std::string&) {
        return std::make_unique<QDialog>(parent);
    };
    services.keyboardObserver = std::make_unique<FakeKeyboardObserver>();
    services.hotKey = std::make_unique<FakeGlobalHotKey>();
    services.foregroundProcess = std::make_unique<FakeForegroundProcess>();
    services.windowActivator = std::make_unique<FakeWindowActivator>();
    return services;
}

// The main window after its first show, with `keys` typed on the keypad.
QImage RenderMain(const std::vector<std::string>& keys) {
    Settings para;
    MainWindow form(DrawingServices(para));
    // The returned image is dropped on purpose; the call is there to show the window and run its
    // first events before keys are pressed.
    GrabWidget(form);
    for (const std::string& key : keys) {
        // Builds the key's control name from its text: "5" is sent as BNum5 and "." as BNumDot,
        // with the plain character as the second argument.
        form.PressKeypadKey(key == "." ? "BNumDot" : "BNum" + key, key);
    }
    // The window is already visible, so it is grabbed directly.
    return form.grab().toImage();
}

// The floating window is reached through a main window, which has to be shown first and kept alive
// until the grab is done. The calls in the shot list send -1 with an amount and -3 with a status
// text.
QImage RenderPop(int wParam, const std::string& text) {
    Settings para;
    MainWindow form(DrawingServices(para));
    GrabWidget(form);
    FloatingWindow& pop = *form.Floating();
    pop.HandleMessage(wParam, text);
    return GrabWidget(pop);
}

CollectOutcome Outcome(CollectOutcome::Ending ending, const std::string& received,
                       const std::string& reason) {
    // Kind, amount and order number are fixed, so the pictures differ only in ending, received sum
    // and reason. With the amount at 23.45, a received value of 20.00 gives the case where less
    // came in than was asked.
    CollectOutcome outcome;
    outcome.ending = ending;
    outcome.kind = 1;  // Alipay
    outcome.amount = "23.45";
    outcome.received = received;
    outcome.reason = reason;
    outcome.outTradeNo = "ReVav-10001-20261217093015";
    return outcome;
}

// A collection's result on the floating window (`main` false) or on the
// main window.
QImage RenderResult(const CollectOutcome& outcome, bool main) {
    Settings para;
    MainWindow form(DrawingServices(para));
    GrabWidget(form);
    form.ShowCollectionResult(outcome);
    // The result is shown once through the main window in both cases; the flag only decides which
    // of the two windows is grabbed.
    return main ? form.grab().toImage() : GrabWidget(*form.Floating());
}

// A menu of the running windows popped up, its first item under the mouse.
template <class PickMenu>
QImage RenderWindowMenu(PickMenu pick) {
    Settings para;
    MainWindow form(DrawingServices(para));
    GrabWidget(form);
    // pick must return a menu that lives as long as form and holds at least one action, because
    // first() is not valid on an empty list.
    QMenu& menu = *pick(form);
    menu.popup(QPoint(20, 20));
    QApplication::processEvents();
    menu.setActiveAction(menu.actions().first());
    QApplication::processEvents();
    const QImage image = menu.grab().toImage();
    // Closes the popup before form is destroyed; the image has already been taken.
    menu.hide();
    return image;
}

}  // namespace

GalleryShots MainWindowGalleryShots() {
    return {
        {"main_window_empty", [] { return RenderMain({}); }},
        {"main_window_amount",
         [] {
             return RenderMain({"1", "2", ".", "5", "0"});
         }},
        {"main_window_limit_warning",
         [] {
             // The keys are pressed one by one and make the amount 50001.
             return RenderMain({"5", "0", "0", "0", "1"});
         }},
        {"pop_window_amount", [] { return RenderPop(-1, "12.50"); }},
        {"pop_window_status", [] { return RenderPop(-3, "正在检查更新..."); }},
        {"pop_window_paid",
         [] { return RenderResult(Outcome(CollectOutcome::Ending::Paid, "23.45", ""), false); }},
        {"pop_window_paid_received_less",
         [] { return RenderResult(Outcome(CollectOutcome::Ending::Paid, "20.00", ""), false); }},
        {"pop_window_refused",
         [] {
             return RenderResult(Outcome(CollectOutcome::Ending::Refused, "",
                                         "付款码已失效，请顾客刷新付款码后重试"),
                                 false);
         }},
        {"pop_window_unconfirmed",
         [] { return RenderResult(Outcome(CollectOutcome::Ending::Unconfirmed, "", ""), false); }},
        {"main_window_paid",
         [] { return RenderResult(Outcome(CollectOutcome::Ending::Paid, "20.00", ""), true); }},
        {"main_window_refused",
         [] {
             return RenderResult(Outcome(CollectOutcome::Ending::Refused, "",
                                         "付款码已失效，请顾客刷新付款码后重试"),
                                 true);
         }},
        {"main_window_menu",
         [] { return RenderWindowMenu([](MainWindow& form) { return form.Menu; }); }},
        {"pop_window_menu",
         [] { return RenderWindowMenu([](MainWindow& form) { return form.Floating()->Menu; }); }},
    };
}

}  // namespace tillora
