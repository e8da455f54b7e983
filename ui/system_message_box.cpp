/*
 * Shows a QMessageBox described by Windows style bits and reports the answer as a Windows code.
 * MakeSystemMessageBox decodes the bits, adds one button per answer and stores the code on the
 * button; SystemMessageBoxAnswer reads it back from the clicked one after exec(). The two short
 * wrappers at the end fix the flags and the caption.
 */
#include "ui/system_message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "ui/system_message_box_flags.h"

namespace tillora {

namespace {

// exec() gives no usable code for custom buttons, so each button carries its own under this
// property name.
const char* const kAnswerProperty = "tilloraAnswer";

struct ButtonLook {
    QMessageBox::ButtonRole role;
    const char* text;
};

ButtonLook LookOf(MsgBoxAnswer answer) {
    switch (answer) {
        case kIdOk:
            return {QMessageBox::AcceptRole, "确定"};
        case kIdCancel:
            return {QMessageBox::RejectRole, "取消"};
        case kIdAbort:
            return {QMessageBox::RejectRole, "中止(&A)"};
        case kIdRetry:
            return {QMessageBox::AcceptRole, "重试(&R)"};
        case kIdIgnore:
            return {QMessageBox::AcceptRole, "忽略(&I)"};
        case kIdYes:
            return {QMessageBox::YesRole, "是(&Y)"};
        case kIdNo:
            return {QMessageBox::NoRole, "否(&N)"};
    }
    // Reached only by a value outside the enumerators.
    return {QMessageBox::AcceptRole, "确定"};
}

QMessageBox::Icon QtIcon(MsgBoxIcon icon) {
    switch (icon) {
        case MsgBoxIcon::Error:
            return QMessageBox::Critical;
        case MsgBoxIcon::Question:
            return QMessageBox::Question;
        case MsgBoxIcon::Warning:
            return QMessageBox::Warning;
        case MsgBoxIcon::Information:
            return QMessageBox::Information;
        case MsgBoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

std::unique_ptr<QMessageBox> MakeSystemMessageBox(const QString& text, unsigned flags,
                                                  const QString& caption, QWidget* owner) {
    const MsgBoxLayout layout = DecodeMsgBoxFlags(flags);
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowTitle(caption);
    box->setText(text);
    box->setIcon(QtIcon(layout.icon));
    for (MsgBoxAnswer answer : layout.buttons) {
        const ButtonLook look = LookOf(answer);
        QPushButton* button = box->addButton(QString::fromUtf8(look.text), look.role);
        button->setProperty(kAnswerProperty, int(answer));
        if (answer == layout.defaultButton) box->setDefaultButton(button);
        // An escapeAnswer of 0 matches no button, and Qt then chooses: the sole RejectRole button,
        // else the sole NoRole one. Yes/No thus closes with No, and Abort/Retry/Ignore with Abort.
        if (answer == layout.escapeAnswer) box->setEscapeButton(button);
    }
    return box;
}

int SystemMessageBoxAnswer(const QMessageBox& box) {
    const QAbstractButton* clicked = box.clickedButton();
    // No button was clicked, for example because the box was never run; that counts as Cancel.
    if (!clicked) return kIdCancel;
    return clicked->property(kAnswerProperty).toInt();
}

int SystemMessageBox(const QString& text, unsigned flags, const QString& caption) {
    std::unique_ptr<QMessageBox> box =
        MakeSystemMessageBox(text, flags, caption, QApplication::activeWindow());
    box->exec();
    return SystemMessageBoxAnswer(*box);
}

void SystemInfoBox(const QString& text) {
    SystemMessageBox(text, kMbOk | kMbIconInformation, QStringLiteral("提示"));
}

// With only OK and Cancel present, anything but kIdCancel means OK. Button 2 as default puts Enter
// on Cancel.
bool SystemConfirmBox(const QString& text) {
    return SystemMessageBox(text, kMbOkCancel | kMbIconQuestion | kMbDefButton2,
                            QStringLiteral("确认")) != kIdCancel;
}

}  // namespace tillora
