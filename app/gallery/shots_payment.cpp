// Gallery pictures of the payment dialogs.
#include <QLabel>
#include <QLineEdit>

#include "app/gallery/gallery.h"
#include "payment/customer_code_dialog.h"
#include "payment/payment_check_dialog.h"
#include "payment/payment_progress_dialog.h"
#include "widgets/flat_button.h"

namespace tillora {

namespace {

// The colours the collect operation gives its dialogs.
PaymentRecord CollectColours() {
    // The colours are decimal numbers written as strings, as the record's fields take them.
    PaymentRecord record;
    record.BackColor = "6050900";
    record.FontColor = "16777215";
    return record;
}

QImage RenderProgress(const QString& text) {
    // The steps and the waiter are declared before the dialog, so they are destroyed after it and
    // stay usable for its whole life.
    PayClientSteps steps;  // no command: nothing is sent
    SleepingWaiter waiter;
    PaymentProgressDialog dialog(steps, waiter);
    dialog.Command.TranPara = CollectColours();
    dialog.InfoLabel->setText(text);
    return GrabWidget(dialog);
}

QImage RenderCheck(const QString& text, bool busy) {
    PayClientSteps steps;
    PaymentCheckDialog dialog(steps);
    dialog.Target.TranPara = CollectColours();
    // An empty text leaves the dialog's own starting message in place, which is what the waiting
    // shot shows.
    if (!text.isEmpty()) dialog.InfoLabel->setText(text);
    // busy only greys out both buttons; no check is running behind the picture.
    dialog.BtnCheck->setEnabled(!busy);
    dialog.BtnCancel->setEnabled(!busy);
    return GrabWidget(dialog);
}

QImage RenderBarCode(const QString& code) {
    const Settings settings;
    // The generic lambda accepts whatever arguments the dialog passes and answers false, so a
    // scanned code leads to no payment.
    CustomerCodeDialog dialog(settings, [](auto&&...) { return false; });
    dialog.PayAmount = "128.50";
    // Shown first, so the code is entered into a dialog that is already open, as a scan would be.
    // An empty code gives the picture of the untouched field.
    dialog.show();
    dialog.CodeEdit->setText(code);
    return GrabWidget(dialog);
}

}  // namespace

// The progress texts are fixed strings: the 3 in the polling shot is typed in, not counted.
GalleryShots PaymentGalleryShots() {
    return {
        {"payment_progress_confirm", [] { return RenderProgress("正在确认付款码数据..."); }},
        {"payment_progress_polling", [] { return RenderProgress("正在检查付款信息(3)"); }},
        {"payment_check_waiting", [] { return RenderCheck(QString(), false); }},
        {"payment_check_checking",
         [] { return RenderCheck(QStringLiteral("正在检查顾客付款信息,请稍候..."), true); }},
        {"payment_check_cancel_failed",
         [] {
             return RenderCheck(
                 QStringLiteral("撤消单据失败(连接到服务器出错，请检查网络状况或稍后再试！)"),
                 false);
         }},
        {"payment_barcode_empty", [] { return RenderBarCode(QString()); }},
        {"payment_barcode_scanned", [] { return RenderBarCode("134567890123456789"); }},
    };
}

}  // namespace tillora
