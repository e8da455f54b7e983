/*
 * Shows the amount to collect, takes the customer's code and hands both to the collect function.
 * An event filter on the child widgets sees keys first: Enter in the code field goes to
 * CodeEditKeyDown, which classifies the code, picks the pay type and collects, while Esc goes to
 * FormKeyDown. The dialog then ends with the paid or the cancel result, or empties the field and
 * waits for the next scan. PayAmount must be set before showing, because the label is filled at
 * that moment.
 */
#include "payment/customer_code_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "payment/payment_code.h"
#include "ui/form_font.h"
#include "util/amount_text.h"
#include "util/number_text.h"
#include "widgets/bgr_color.h"
#include "widgets/flat_button.h"
#include "widgets/framed_window.h"
#include "widgets/ui_font.h"

namespace tillora {
namespace {

constexpr int kWidth = 544;
constexpr int kHeight = 379;
constexpr const char* kCollectCommand = "AliBarcodePay";
const QColor kGrey(128, 128, 128);
const QColor kButtonFace = BgrColor(14935011);
const QColor kAccent = BgrColor(16764778);

QLabel* MakeLabel(QWidget* parent, const QString& text, const QFont& font, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setGeometry(place);
    return label;
}

// Fixed-amount collection ("G") with a fixed amount above 0 serves the next
// customer at the same amount without closing.
bool KeepOpenForNextCustomer(const Settings& settings) {
    // The parse result is tested before it is read, so a setting that does not parse counts as no
    // fixed amount and the dialog closes after a payment.
    const auto fixed = ParseAmountCents(settings.SpSkAmt);
    return settings.SpyLdType == "G" && fixed && *fixed > 0;
}

}  // namespace

QPixmap ScanCodePicture() {
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kAccent, 3));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(16, 4, 32, 56), 5, 5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGrey);
    // The widths add up to 15 and each bar is followed by a gap of 1, so the bars run from x = 22
    // to 44, inside the phone body that spans 16 to 48.
    const int bars[] = {2, 1, 3, 1, 2, 2, 1, 3};
    int x = 22;
    for (int width : bars) {
        painter.drawRect(QRect(x, 16, width, 24));
        x += width + 1;
    }
    painter.drawEllipse(QPointF(32, 52), 2.5, 2.5);
    return picture;
}

// The event filters are installed last, because findChildren returns only widgets that already
// exist: a control created after that loop would handle its keys before the dialog does.
CustomerCodeDialog::CustomerCodeDialog(const Settings& settings, CollectPaymentFn collect,
                                       QWidget* parent)
    : QDialog(parent), settings_(settings), collect_(std::move(collect)) {
    setObjectName("CustomerCodeDialog");
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    Frame = new FramedWindow(this);
    Frame->setObjectName("Frame");
    Frame->SetCaption(QStringLiteral("Tillora-Win版"));
    Frame->SetExBtnClose(true);
    Frame->SetExBtnMax(false);
    Frame->SetExBtnMin(false);
    Frame->SetExBtnMore(false);
    Frame->setGeometry(0, 0, kWidth, FramedWindow::kBarHeight);

    AmountLabel = MakeLabel(this, QStringLiteral("0.01"), UiFont(QStringLiteral("Verdana"), 56),
                            QRect(0, 64, kWidth, 90));
    AmountLabel->setObjectName("AmountLabel");
    AmountLabel->setAlignment(Qt::AlignCenter);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(ScanCodePicture());
    Image1->setGeometry(150, 166, 64, 64);
    Label1 = MakeLabel(this, QStringLiteral("等待顾客扫码..."),
                       UiFont(QStringLiteral("微软雅黑"), 21), QRect(222, 180, 240, 36));
    Label1->setObjectName("Label1");
    QPalette grey = Label1->palette();
    grey.setColor(QPalette::WindowText, kGrey);
    Label1->setPalette(grey);

    CodeEdit = new QLineEdit(this);
    CodeEdit->setObjectName("CodeEdit");
    CodeEdit->setFrame(false);
    CodeEdit->setFont(UiFont(QStringLiteral("Verdana"), 19));
    CodeEdit->setGeometry(72, 246, 400, 36);
    CodeEdit->setStyleSheet(QStringLiteral("QLineEdit { border-bottom: 1px solid #a0a0a0; }"));

    BtnCancel = new IconButton(this);
    BtnCancel->setObjectName("BtnCancel");
    BtnCancel->setText(QStringLiteral("取消(&C)"));
    BtnCancel->setGeometry(192, 310, 161, 41);
    BtnCancel->SetColor(kButtonFace);
    BtnCancel->SetFontColor(kGrey);
    BtnCancel->setFont(UiFont(QString(), 16));
    connect(BtnCancel, &QAbstractButton::clicked, this, &CustomerCodeDialog::BtnCancelClick);

    // KeyPreview: the dialog sees keys before its controls.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void CustomerCodeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void CustomerCodeDialog::FormShow() {
    ApplyFormFont(QString::fromStdString(settings_.FontName), *this);
    AmountLabel->setText(QString::fromStdString(PayAmount));
    // Text left from an earlier showing is selected, so the next scan replaces it instead of being
    // appended.
    CodeEdit->selectAll();
    CodeEdit->setFocus();
}

void CustomerCodeDialog::CodeEditKeyDown() {
    const std::string code = CodeEdit->text().toStdString();
    const int kind = ClassifyPaymentCode(code);
    // An unrecognised code is dropped without a message and nothing is collected; the emptied
    // field is ready for another scan.
    if (kind == kCodeUnknown) {
        CodeEdit->clear();
        CodeEdit->setFocus();
        return;
    }
    std::string payType;
    PayTypeForChannel(kind, settings_.NetPay, payType);
    std::string orderNo;
    // PayAmount is passed by reference, so a successful collection may change it and the owner of
    // the dialog can read the result there. The order number is local and is dropped when this
    // method returns.
    if (!collect_(payType, kCollectCommand, code, PayAmount, orderNo)) {
        // The customer refreshes a refused code: the next scan must start afresh.
        CodeEdit->clear();
        activateWindow();
        CodeEdit->setFocus();
        return;
    }
    // In this mode a paid collection never ends the dialog, so its owner gets the cancel result
    // when the cashier finally leaves.
    if (KeepOpenForNextCustomer(settings_)) {
        CodeEdit->clear();
        CodeEdit->setFocus();
        return;
    }
    done(kModalPaid);
}

bool CustomerCodeDialog::FormKeyDown(int key) {
    // Esc counts as handled even when the field holds text and nothing happens. Otherwise
    // QDialog's own Esc handling would close the dialog in the middle of an entry.
    if (key != Qt::Key_Escape) return false;
    if (CodeEdit->text().trimmed().isEmpty()) BtnCancel->click();
    return true;
}

void CustomerCodeDialog::BtnCancelClick() {
    done(kModalCancel);
}

bool CustomerCodeDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (FormKeyDown(key)) return true;
        // Return and the keypad's Enter are separate Qt keys, so both are tested. Consuming them
        // here keeps QDialog from also treating Enter as a press of a default button.
        if (watched == CodeEdit && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            CodeEditKeyDown();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Replaces QDialog's usual rejected result of 0 with kModalCancel, so that a close request and the
// cancel button give the owner the same answer.
void CustomerCodeDialog::reject() {
    BtnCancelClick();
}

void CustomerCodeDialog::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyDown(event->key())) QDialog::keyPressEvent(event);
}

}  // namespace tillora
