/*
 * Lets the user drag a rectangle on a frozen picture of the screen and saves that part as a
 * bitmap. eventFilter turns mouse positions into screen pixels and hands them to the handlers,
 * which change StartPt, EndPt, CrossPt and Dragging and ask for a repaint. The two painted
 * children call back into PaintImage and PaintPreview, which read those same fields. A release
 * that passes the size checks writes OutFile and accepts the dialog, so OutFile has to be set
 * before exec.
 */
#include "capture/region_picker.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cstdlib>

#include "ui/system_message_box.h"

namespace tillora {
namespace {

const QColor kPanelColor(111, 205, 202);
constexpr int kMinSide = 10;

// A plain child that leaves its painting and mouse to the picker.
class PaintedArea : public QWidget {
public:
    PaintedArea(QWidget* parent, void (*paint)(const RegionPicker&, QWidget&),
                const RegionPicker& form)
        : QWidget(parent), paint_(paint), form_(form) {}

protected:
    void paintEvent(QPaintEvent*) override { paint_(form_, *this); }

private:
    // A plain function pointer holds no captures, so the picker comes along as form_; it owns
    // these widgets through Qt's parent chain.
    void (*paint_)(const RegionPicker&, QWidget&);
    const RegionPicker& form_;
};

QLabel* PanelLabel(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    // Moves over a label go through to the panel, whose event filter then makes it jump away.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QString PointText(const char* axis, int value) {
    return QString::fromLatin1(axis) + "=" + QString::number(value);
}

}  // namespace

RegionPicker::RegionPicker(const QImage& snapshot, QWidget* parent)
    : QDialog(parent), SnapBitmap(snapshot) {
    setWindowTitle(QStringLiteral("区域截取"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The snapshot and every point kept here are in screen pixels, which the
    // region names; with display scaling the window is smaller in Qt's units.
    SnapBitmap.setDevicePixelRatio(QGuiApplication::primaryScreen()->devicePixelRatio());
    const QRect shown(QPoint(0, 0), SnapBitmap.deviceIndependentSize().toSize());
    setGeometry(shown);

    // Created before the panel, so the panel is stacked above it.
    Image1 = new PaintedArea(
        this, [](const RegionPicker& form, QWidget& area) { form.PaintImage(area); }, *this);
    Image1->setGeometry(shown);
    // Without tracking, moves would arrive only while a button is held, and the crosshair would
    // stand still.
    Image1->setMouseTracking(true);
    Image1->installEventFilter(this);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(0, 0, kPanelWidth, kPanelHeight);
    Panel1->setAutoFillBackground(true);
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, kPanelColor);
    Panel1->setPalette(palette);
    Panel1->setMouseTracking(true);
    Panel1->installEventFilter(this);

    Label1 = PanelLabel("左键：起点/终点", Panel1);
    Label3 = PanelLabel("ESC：退出", Panel1);
    Label4 = PanelLabel("起点：", Panel1);
    beginX = PanelLabel("X=0", Panel1);
    beginY = PanelLabel("Y=0", Panel1);
    df = PanelLabel("终点", Panel1);
    endX = PanelLabel("X=0", Panel1);
    endY = PanelLabel("Y=0", Panel1);
    PaintBox = new PaintedArea(
        Panel1, [](const RegionPicker& form, QWidget& box) { form.PaintPreview(box); }, *this);
    PaintBox->setFixedSize(kPanelWidth, kPreviewHeight);
    PaintBox->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* layout = new QGridLayout(Panel1);
    layout->setContentsMargins(4, 2, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Label1, 0, 0, 1, 3);
    layout->addWidget(Label3, 0, 3, 1, 3);
    layout->addWidget(Label4, 1, 0);
    layout->addWidget(beginX, 1, 1);
    layout->addWidget(beginY, 1, 2);
    layout->addWidget(df, 1, 3);
    layout->addWidget(endX, 1, 4);
    layout->addWidget(endY, 1, 5);
    layout->addWidget(PaintBox, 2, 0, 1, 6, Qt::AlignBottom);
}

// Width and height are plain differences: a drag from (100,50) to (300,90) gives "100,50,200,40",
// the same rectangle that CopyPickedArea saves.
QString RegionPicker::RegionText() const {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(StartPt.x())
        .arg(StartPt.y())
        .arg(EndPt.x() - StartPt.x())
        .arg(EndPt.y() - StartPt.y());
}

void RegionPicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ResetPicker();
}

// Leaves StartPt and EndPt alone, so after a refused selection the preview still shows the old
// area until the next press.
void RegionPicker::ResetPicker() {
    Image1->setCursor(Qt::BlankCursor);
    Dragging = false;
    Image1->update();
    PaintBox->update();
}

// Inverting what lies under the lines shows them on any background, as
// the crosshair and band of such pickers always looked.
void RegionPicker::PaintImage(QWidget& target) const {
    QPainter painter(&target);
    painter.drawImage(0, 0, SnapBitmap);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(Qt::white);
    const qreal scale = SnapBitmap.devicePixelRatio();
    if (Dragging) {
        painter.drawRect(QRectF(QPointF(StartPt) / scale, QPointF(EndPt) / scale).normalized());
    } else {
        const QPointF cross = QPointF(CrossPt) / scale;
        painter.drawLine(QLineF(cross.x(), 0, cross.x(), target.height()));
        painter.drawLine(QLineF(0, cross.y(), target.width(), cross.y()));
    }
}

void RegionPicker::PaintPreview(QWidget& target) const {
    QPainter painter(&target);
    painter.fillRect(target.rect(), kPanelColor);
    // Normalized so that a drag up or to the left still has a preview; whatever exceeds the box is
    // clipped.
    const QRect area = QRect(StartPt, EndPt).normalized();
    painter.drawImage(QPoint(0, 0), SnapBitmap, area);
}

void RegionPicker::Image1MouseDown(const QPoint& at) {
    Dragging = true;
    StartPt = at;
    EndPt = at;
    beginX->setText(PointText("X", at.x()));
    beginY->setText(PointText("Y", at.y()));
    Image1->update();
}

void RegionPicker::Image1MouseMove(const QPoint& at) {
    const QPointF shownAt = QPointF(at) / SnapBitmap.devicePixelRatio();
    // During a drag Qt keeps sending moves to the picture even over the panel, so the panel is
    // checked for here. The extra pixel right and below makes it jump just before the pointer
    // enters: a panel at x 0 to 224 reacts at 225.
    if (Panel1->geometry().adjusted(0, 0, 1, 1).contains(shownAt.toPoint())) {
        MovePanelToOppositeCorner();
    }
    if (Dragging) {
        EndPt = at;
        endX->setText(PointText("X", at.x()));
        endY->setText(PointText("Y", at.y()));
    } else {
        CrossPt = at;
    }
    Image1->update();
    PaintBox->update();
}

void RegionPicker::Image1MouseUp() {
    // A drag to the left or upwards gives a negative difference and is refused here too; starting
    // from x 100, ending at 109 is too narrow and 110 is enough.
    if (EndPt.x() - StartPt.x() < kMinSide) {
        SystemInfoBox(QStringLiteral("选择区域宽度不能小于10,请重新选择"));
        ResetPicker();
    } else if (EndPt.y() - StartPt.y() < kMinSide) {
        SystemInfoBox(QStringLiteral("选择区域高度不能小于10,请重新选择"));
        ResetPicker();
    } else if (Dragging) {
        Dragging = false;
        // Saving comes before accept, because the caller reads the file once exec returns.
        CopyPickedArea();
        accept();
    }
}

void RegionPicker::CopyPickedArea() {
    // Built from a size, since a QRect made from two corner points includes the second one and
    // would be a pixel larger each way.
    const QRect area(StartPt, QSize(EndPt.x() - StartPt.x(), EndPt.y() - StartPt.y()));
    SnapBitmap.copy(area).convertToFormat(QImage::Format_RGB888).save(OutFile, "BMP");
}

void RegionPicker::Panel1MouseMove() {
    MovePanelToOppositeCorner();
}

void RegionPicker::MovePanelToOppositeCorner() {
    // The distance to the far edge less the panel's own size toggles between two places: with a
    // picture 1080 high and the panel 217 high, top 0 gives 1080 - 217 = 863, and 863 gives 217 -
    // 217 = 0.
    const int top = std::abs(Panel1->y() - Image1->height()) - Panel1->height();
    const int left = std::abs(Panel1->x() - Image1->width()) - Panel1->width();
    Panel1->move(left, top);
}

void RegionPicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool RegionPicker::eventFilter(QObject* watched, QEvent* event) {
    // The cast pointer is read only inside screenPixel, which is called for presses and moves
    // alone, once the event type is known.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const auto screenPixel = [this, mouse] {
        return (mouse->position() * SnapBitmap.devicePixelRatio()).toPoint();
    };
    if (watched == Panel1 && event->type() == QEvent::MouseMove) {
        Panel1MouseMove();
    } else if (watched == Image1) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                Image1MouseDown(screenPixel());
                return true;
            case QEvent::MouseMove:
                Image1MouseMove(screenPixel());
                return true;
            case QEvent::MouseButtonRelease:
                Image1MouseUp();
                return true;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tillora
