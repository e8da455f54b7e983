/*
 * Runs a frameless dialog that takes a payment code for the amount in `PayAmount`. Enter in the
 * code field leads from the key filter to `eBarCodeKeyDown`, which classifies the code, picks the
 * pay type for the configured channel and calls the `collect_` callback. A successful collection
 * either closes the dialog as paid or clears the field for the next customer, depending on the
 * settings. Esc, the cancel button and Qt's own reject meet in `BtnCancelClick`. `PayAmount` has
 * to be set before the dialog is shown, because showing it copies the amount into the label.
 */
#include "payment/sk_bar_code.h"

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
#include "widgets/tqv_cust_form_md.h"
#include "widgets/tqv_rz_button.h"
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
bool KeepOpenForNextCustomer(const TReVavPara& settings) {
    // An amount that does not parse leaves `fixed` empty, so the dialog closes after one payment,
    // just as it does for an amount of zero.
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
    // Each bar is followed by a one-pixel gap: starting at x = 22, the eight widths put the last
    // bar at 41 to 43, inside the outline that spans 16 to 48.
    const int bars[] = {2, 1, 3, 1, 2, 2, 1, 3};
    int x = 22;
    for (int width : bars) {
        painter.drawRect(QRect(x, 16, width, 24));
        x += width + 1;
    }
    painter.drawEllipse(QPointF(32, 52), 2.5, 2.5);
    return picture;
}

TfSkBarCode::TfSkBarCode(const TReVavPara& settings, CollectPaymentFn collect, QWidget* parent)
    : QDialog(parent), settings_(settings), collect_(std::move(collect)) {
    setObjectName("fSkBarCode");
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    QvCustFormMd1 = new TQvCustFormMd(this);
    QvCustFormMd1->setObjectName("QvCustFormMd1");
    QvCustFormMd1->SetCaption(QStringLiteral("Tillora-Win版"));
    QvCustFormMd1->SetExBtnClose(true);
    QvCustFormMd1->SetExBtnMax(false);
    QvCustFormMd1->SetExBtnMin(false);
    QvCustFormMd1->SetExBtnMore(false);
    QvCustFormMd1->setGeometry(0, 0, kWidth, TQvCustFormMd::kBarHeight);

    LbPayAmt = MakeLabel(this, QStringLiteral("0.01"), UiFont(QStringLiteral("Verdana"), 56),
                         QRect(0, 64, kWidth, 90));
    LbPayAmt->setObjectName("LbPayAmt");
    LbPayAmt->setAlignment(Qt::AlignCenter);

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

    eBarCode = new QLineEdit(this);
    eBarCode->setObjectName("eBarCode");
    eBarCode->setFrame(false);
    eBarCode->setFont(UiFont(QStringLiteral("Verdana"), 19));
    eBarCode->setGeometry(72, 246, 400, 36);
    eBarCode->setStyleSheet(QStringLiteral("QLineEdit { border-bottom: 1px solid #a0a0a0; }"));

    BtnCancel = new TQvRzBitBtn(this);
    BtnCancel->setObjectName("BtnCancel");
    BtnCancel->setText(QStringLiteral("取消(&C)"));
    BtnCancel->setGeometry(192, 310, 161, 41);
    BtnCancel->SetColor(kButtonFace);
    BtnCancel->SetFontColor(kGrey);
    BtnCancel->setFont(UiFont(QString(), 16));
    connect(BtnCancel, &QAbstractButton::clicked, this, &TfSkBarCode::BtnCancelClick);

    // KeyPreview: the dialog sees keys before its controls.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void TfSkBarCode::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Runs on each show event. The "0.01" set in the constructor is replaced here, and the field gets
// the focus so that a code can be entered without a click.
void TfSkBarCode::FormShow() {
    ApplyFormFont(QString::fromStdString(settings_.FontName), *this);
    LbPayAmt->setText(QString::fromStdString(PayAmount));
    eBarCode->selectAll();
    eBarCode->setFocus();
}

void TfSkBarCode::eBarCodeKeyDown() {
    const std::string code = eBarCode->text().toStdString();
    const int kind = ClassifyPaymentCode(code);
    // A code of no known kind never reaches `collect_`; the field is emptied so the next entry
    // does not run on from the rejected one.
    if (kind == kCodeUnknown) {
        eBarCode->clear();
        eBarCode->setFocus();
        return;
    }
    std::string payType;
    PayTypeForChannel(kind, settings_.NetPay, payType);
    std::string orderNo;
    // On failure the dialog stays open and the code stays in the field. The order number filled in
    // by the callback is not passed on from here.
    if (!collect_(payType, kCollectCommand, code, PayAmount, orderNo)) return;
    if (KeepOpenForNextCustomer(settings_)) {
        eBarCode->clear();
        eBarCode->setFocus();
        return;
    }
    done(kModalPaid);
}

// Esc cancels only while the field is blank, spaces included. It counts as handled even when a
// code is present; otherwise it would go on to QDialog, whose default is to reject, and the dialog
// would close over an entered code.
bool TfSkBarCode::FormKeyDown(int key) {
    if (key != Qt::Key_Escape) return false;
    if (eBarCode->text().trimmed().isEmpty()) BtnCancel->click();
    return true;
}

void TfSkBarCode::BtnCancelClick() {
    done(kModalCancel);
}

// Sees key presses before the child widgets do, but only for children that existed at the end of
// the constructor; one added later needs the filter installed too. Enter is consumed after the
// code is processed, so it does not travel on to QDialog, which would look for a default button to
// press.
bool TfSkBarCode::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (FormKeyDown(key)) return true;
        if (watched == eBarCode && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            eBarCodeKeyDown();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog calls this for a close request as well, so that route also ends with `kModalCancel`.
// `done` does not call `reject`, so there is no recursion.
void TfSkBarCode::reject() {
    BtnCancelClick();
}

// Covers keys that arrive at the dialog itself rather than at a filtered child, with the same Esc
// rule.
void TfSkBarCode::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyDown(event->key())) QDialog::keyPressEvent(event);
}

}  // namespace tillora
