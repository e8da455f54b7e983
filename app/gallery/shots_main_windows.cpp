// Gallery pictures of the main window and the floating amount window.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <memory>

#include "app/gallery/gallery.h"
#include "app/main_form.h"
#include "app/pop_window.h"
#include "platform/fake/fake_platform.h"
#include "widgets/tqv_pop_menu.h"

namespace tillora {
namespace {

// Keys, hot key and the servers are not needed to draw the windows.
MainFormServices DrawingServices(TReVavPara& para) {
    MainFormServices services;
    services.para = &para;
    services.checkProgramUpdate = [](std::uint32_t, const std::string&) {
        return StartupUpdateResult{"OK", false};
    };
    services.accountLogin = [](const std::string&, const std::string&) { return "OK"; };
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
    TReVavPara para;
    TfSkMainForm form(DrawingServices(para));
    GrabWidget(form);
    for (const std::string& key : keys) {
        form.DoNumKey(key == "." ? "BNumDot" : "BNum" + key, key);
    }
    return form.grab().toImage();
}

QImage RenderPop(int wParam, const std::string& text) {
    TReVavPara para;
    TfSkMainForm form(DrawingServices(para));
    GrabWidget(form);
    TfSkPopWindow& pop = *form.PopWindow();
    pop.PopInfo(wParam, text);
    return GrabWidget(pop);
}

// A menu of the running windows popped up, its first item under the mouse.
template <class PickMenu>
QImage RenderWindowMenu(PickMenu pick) {
    TReVavPara para;
    TfSkMainForm form(DrawingServices(para));
    GrabWidget(form);
    QMenu& menu = *pick(form);
    menu.popup(QPoint(20, 20));
    QApplication::processEvents();
    menu.setActiveAction(menu.actions().first());
    QApplication::processEvents();
    const QImage image = menu.grab().toImage();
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
             return RenderMain({"5", "0", "0", "0", "1"});
         }},
        {"pop_window_amount", [] { return RenderPop(-1, "12.50"); }},
        {"pop_window_status", [] { return RenderPop(-3, "正在检查更新..."); }},
        {"main_window_menu",
         [] { return RenderWindowMenu([](TfSkMainForm& form) { return form.MainPopMenu; }); }},
        {"pop_window_menu",
         [] {
             return RenderWindowMenu(
                 [](TfSkMainForm& form) { return form.PopWindow()->MainPopMenu; });
         }},
    };
}

}  // namespace tillora
