/*
 * Builds a frameless modal message box and turns the way it is closed into true or false. The
 * constructor creates the widgets of both forms, information and confirmation; FormShow then hides
 * or moves them according to IsConfirm when the show event arrives, so that flag has to be set
 * before exec(). ShowMessageDialog does the steps in that order for the two wrappers below it.
 * Escape is handled in FormKeyDown, which both the event filter on the children and the dialog's
 * own key handler call.
 */
#include "ui/message_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "ui/form_font.h"
#include "widgets/bgr_color.h"
#include "widgets/flat_button.h"
#include "widgets/framed_window.h"
#include "widgets/kit_images.h"
#include "widgets/ui_font.h"

namespace tillora {

namespace {

constexpr int kClientWidth = 504;
constexpr int kClientHeight = 289;
constexpr int kWindowBorder = 1;
const QColor kButtonGrey = BgrColor(14935011);
const QColor kButtonBlue = BgrColor(16764778);
const QColor kTitleFrame = BgrColor(4227327);
const QColor kGreyText(128, 128, 128);
const QColor kWindowBorderColor(160, 160, 160);

// Both buttons share the top and the size, so only the left edge differs: 80 + 161 ends at 241 and
// the second starts at 272, which leaves a gap of 31 pixels.
IconButton* MakeButton(QWidget* parent, const QString& caption, int left, int modalResult) {
    auto* button = new IconButton(parent);
    button->setText(caption);
    button->setGeometry(left, 160, 161, 41);
    button->SetColor(kButtonGrey);
    button->SetFontColor(kGreyText);
    button->setFont(UiFont(QString(), 16));
    button->SetHotTrack(true);
    button->SetModalResult(modalResult);
    return button;
}

QLabel* MakeIcon(QWidget* parent, const QPixmap& icon, int left) {
    auto* label = new QLabel(parent);
    label->setPixmap(icon);
    label->setGeometry(left, 16, 48, 48);
    return label;
}

// Goes on top of the grey look from MakeButton; FormShow gives it to the one button that also
// takes the focus.
void Highlight(IconButton* button) {
    button->SetColor(kButtonBlue);
    button->SetFontColor(Qt::white);
}

}  // namespace

MessageDialog::MessageDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("MessageDialog");
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(kClientWidth + 2 * kWindowBorder, kClientHeight + 2 * kWindowBorder);
    // The border is not drawn: the dialog's own background shows through the one-pixel layout
    // margins around the frame and the panel.
    setAutoFillBackground(true);
    QPalette border = palette();
    border.setColor(QPalette::Window, kWindowBorderColor);
    setPalette(border);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kWindowBorder, kWindowBorder, kWindowBorder, kWindowBorder);
    layout->setSpacing(0);

    Frame = new FramedWindow(this);
    Frame->setObjectName("Frame");
    Frame->SetColor(Qt::white);
    Frame->SetFontColor(Qt::black);
    Frame->SetExDrawFrameColor(kTitleFrame);
    Frame->setFont(UiFont(QString(), 16));
    layout->addWidget(Frame);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    // Needs its own white fill, or the grey of the dialog behind it would show across the panel.
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    layout->addWidget(Panel1, 1);

    ImInfo = MakeIcon(Panel1, InfoIcon48(), 24);
    ImInfo->setObjectName("ImInfo");
    ImConfirm = MakeIcon(Panel1, QuestionIcon48(), 80);
    ImConfirm->setObjectName("ImConfirm");

    LbInfo = new QLabel(Panel1);
    LbInfo->setObjectName("LbInfo");
    LbInfo->setGeometry(80, 16, 409, 121);
    LbInfo->setWordWrap(true);
    LbInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LbInfo->setFont(UiFont(QString(), 21));
    QPalette grey = LbInfo->palette();
    grey.setColor(QPalette::WindowText, kGreyText);
    LbInfo->setPalette(grey);

    BtnOk = MakeButton(Panel1, QStringLiteral("确定(&O)"), 80, kModalOk);
    BtnOk->setObjectName("BtnOk");
    BtnCancel = MakeButton(Panel1, QStringLiteral("取消(&C)"), 272, kModalCancel);
    BtnCancel->setObjectName("BtnCancel");

    // The dialog sees keys before its controls.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void MessageDialog::SetTitle(const QString& title) {
    Frame->SetCaption(title);
    Frame->SetFontColor(Qt::black);
    setWindowTitle(title);
}

void MessageDialog::SetText(const QString& text) {
    LbInfo->setText(text);
}

void MessageDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void MessageDialog::FormShow() {
    ApplyFormFont(InterfaceFontName(), *this);
    if (IsConfirm) {
        // The question icon is built at x 80, where the text label starts too; moving it to the
        // info icon's place at x 24 keeps it off the text.
        ImConfirm->move(ImInfo->pos());
        ImInfo->hide();
        ImConfirm->show();
        BtnCancel->show();
        BtnCancel->setFocus();
        Highlight(BtnCancel);
    } else {
        ImConfirm->hide();
        BtnCancel->hide();
        Highlight(BtnOk);
        BtnOk->move(160, BtnOk->y());
        BtnOk->setFocus();
    }
}

bool MessageDialog::FormKeyDown(int key) {
    if (key != Qt::Key_Escape) return false;
    // Also in the information mode, where the button is hidden.
    BtnCancel->click();
    return true;
}

bool MessageDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)->key())) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Keys sent to the dialog itself do not pass the filter, which sits on the children only, so
// Escape is checked here as well.
void MessageDialog::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyDown(event->key())) QDialog::keyPressEvent(event);
}

bool ShowMessageDialog(bool isConfirm, const QString& title, const QString& text, QWidget* parent) {
    // activeWindow() may be null too, and the dialog then has no parent.
    auto dialog = std::make_unique<MessageDialog>(parent ? parent : QApplication::activeWindow());
    dialog->SetTitle(title);
    dialog->SetText(text);
    dialog->IsConfirm = isConfirm;
    // kModalCancel (2) and QDialog's own Rejected (0) both differ from kModalOk (1), so either one
    // gives false.
    return dialog->exec() == MessageDialog::kModalOk;
}

void ShowInfoMessage(const QString& text, QWidget* parent) {
    ShowMessageDialog(false, QStringLiteral("提示信息"), text, parent);
}

bool AskConfirmation(const QString& text, QWidget* parent) {
    return ShowMessageDialog(true, QStringLiteral("确认信息"), text, parent);
}

}  // namespace tillora
