// Gallery pictures of the message dialogs.
#include <QApplication>
#include <QMessageBox>
#include <memory>

#include "app/gallery/gallery.h"
#include "ui/message_dialog.h"
#include "ui/system_message_box.h"
#include "ui/system_message_box_flags.h"

namespace tillora {

namespace {

const QString kShortText = QStringLiteral("支付成功！");
// The two literals join into one string without a break, mixing Chinese text with an unbroken
// Latin order number.
const QString kLongText = QStringLiteral(
    "交易结果未确认：网络连接超时，无法从支付服务器得到这笔订单的状态。请让顾客在手机上查看"
    "是否已经扣款，再在账单查询中核对这笔交易，确认后再进行下一步操作。Order ReVav-1001-20261216");

// The dialog is shown and grabbed, not executed, so no nested event loop waits for an answer. The
// one flag picks both the title and IsConfirm, which keeps the two in step.
QImage RenderMessageDialog(bool confirm, const QString& text) {
    MessageDialog dialog;
    dialog.SetTitle(confirm ? QStringLiteral("确认信息") : QStringLiteral("提示信息"));
    dialog.SetText(text);
    dialog.IsConfirm = confirm;
    return GrabWidget(dialog);
}

QImage RenderSysMsgBox(unsigned flags, const QString& caption, const QString& text) {
    // The box has no parent, so the unique_ptr alone owns it, and the image is taken before it
    // goes.
    std::unique_ptr<QMessageBox> box = MakeSystemMessageBox(text, flags, caption, nullptr);
    return GrabWidget(*box);
}

}  // namespace

// Building the list draws nothing; each picture is made when the caller runs its render function.
// The names become PNG file names, so a repeated name would overwrite an earlier picture.
GalleryShots DialogGalleryShots() {
    return {
        {"dialog_info_short", [] { return RenderMessageDialog(false, kShortText); }},
        {"dialog_info_long", [] { return RenderMessageDialog(false, kLongText); }},
        {"dialog_confirm_short",
         [] { return RenderMessageDialog(true, QStringLiteral("确定要退出软件吗？")); }},
        {"dialog_confirm_long", [] { return RenderMessageDialog(true, kLongText); }},
        {"dialog_sys_info",
         [] {
             return RenderSysMsgBox(kMbOk | kMbIconInformation, QStringLiteral("提示"),
                                    QStringLiteral("程序已经在运行中！"));
         }},
        {"dialog_sys_confirm",
         [] {
             // Button set, icon and default button are joined with OR into one flags value.
             return RenderSysMsgBox(kMbOkCancel | kMbIconQuestion | kMbDefButton2,
                                    QStringLiteral("确认"), QStringLiteral("确定要退款吗？"));
         }},
    };
}

}  // namespace tillora
