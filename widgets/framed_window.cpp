/*
 * Draws a title bar that takes the place of the system frame, with its own close, maximise,
 * minimise and "more" buttons. The bar finds the top-level window it sits in, makes it frameless
 * and watches it through an event filter, so that the maximise image follows the window's real
 * state. Press, move and release handlers share the drag fields to tell a click from a window
 * move. A change in which buttons are shown has to be followed by LayoutButtons, as the setters
 * do.
 */
#include "widgets/framed_window.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "widgets/fade_bands.h"
#include "widgets/kit_images.h"

namespace tillora {

namespace {

constexpr int kCaptionTop = 10;
constexpr int kCaptionLeft = 10;
constexpr int kCaptionLeftWithMore = 53;

}  // namespace

TitleBarButton::TitleBarButton(const QString& imageBaseName, QWidget* parent)
    : QAbstractButton(parent) {
    // Without focus of their own, these buttons leave the keyboard focus where it was when
    // clicked.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    SetImageBaseName(imageBaseName);
    setFixedSize(kTitleButtonSize, kTitleButtonSize);
}

// Each base name stands for three images: "Close" loads "CloseNormalMd", "CloseHoverMd" and
// "CloseDownMd". It can be called again later, which is how the maximise button switches to
// "Restore".
void TitleBarButton::SetImageBaseName(const QString& imageBaseName) {
    normal_ = TitleButtonImage(imageBaseName + "NormalMd");
    hover_ = TitleButtonImage(imageBaseName + "HoverMd");
    down_ = TitleButtonImage(imageBaseName + "DownMd");
    update();
}

QSize TitleBarButton::sizeHint() const {
    return {kTitleButtonSize, kTitleButtonSize};
}

void TitleBarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap& image = isDown() ? down_ : (hot_ ? hover_ : normal_);
    painter.drawPixmap(rect(), image);
}

void TitleBarButton::enterEvent(QEnterEvent* event) {
    hot_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TitleBarButton::leaveEvent(QEvent* event) {
    hot_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

FramedWindow::FramedWindow(QWidget* parent)
    : QWidget(parent),
      btnClose_(new TitleBarButton("Close", this)),
      btnMax_(new TitleBarButton("Max", this)),
      btnMin_(new TitleBarButton("Min", this)),
      btnMore_(new TitleBarButton("More", this)) {
    btnClose_->setObjectName("BtnClose");
    btnMax_->setObjectName("BtnMax");
    btnMin_->setObjectName("BtnMin");
    btnMore_->setObjectName("BtnMore");
    btnMax_->hide();
    btnMin_->hide();
    btnMore_->hide();
    setFixedHeight(kBarHeight);
    // Owner() is looked up at click time, so a bar that has been moved to another window acts on
    // the new one.
    connect(btnClose_, &QAbstractButton::clicked, this, [this] {
        if (QWidget* owner = Owner()) owner->close();
    });
    connect(btnMin_, &QAbstractButton::clicked, this, [this] {
        if (QWidget* owner = Owner()) owner->showMinimized();
    });
    connect(btnMax_, &QAbstractButton::clicked, this, &FramedWindow::ToggleMaximized);
    connect(btnMore_, &QAbstractButton::clicked, this, &FramedWindow::MoreClick);
    // Needed here because virtual calls made while the QWidget base is being built cannot reach
    // this class's event(). It comes after the buttons exist, since attaching sets the image of
    // btnMax_.
    AttachToOwner();
}

// A bar without a parent would be its own window(), so it gets null instead and callers must check
// for that.
QWidget* FramedWindow::Owner() const {
    // The window the bar stands for, however deep in panels it sits.
    return parentWidget() ? window() : nullptr;
}

void FramedWindow::AttachToOwner() {
    QWidget* owner = Owner();
    // Stops repeated work when the bar moves between panels of the same window.
    if (!owner || owner == attachedOwner_) return;
    // The former window must stop reporting its state changes to this bar.
    if (attachedOwner_) attachedOwner_->removeEventFilter(this);
    attachedOwner_ = owner;
    owner->installEventFilter(this);
    if (!(owner->windowFlags() & Qt::FramelessWindowHint)) {
        // Changing window flags hides a visible widget in Qt, so the earlier visibility is saved
        // and restored.
        const bool wasVisible = owner->isVisible();
        owner->setWindowFlag(Qt::FramelessWindowHint, true);
        if (wasVisible) owner->show();
    }
    if (const QScreen* screen = owner->screen()) {
        // The available geometry leaves out areas such as a task bar, which a frameless window
        // could otherwise cover.
        owner->setMaximumHeight(screen->availableGeometry().height());
    }
    UpdateMaxImages();
}

bool FramedWindow::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) AttachToOwner();
    return QWidget::event(event);
}

// Only observes: the event goes on to the base filter, so the window still handles it itself.
bool FramedWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == attachedOwner_ && event->type() == QEvent::WindowStateChange) {
        UpdateMaxImages();
    }
    return QWidget::eventFilter(watched, event);
}

// Driven by the state event rather than by the click, so it also follows changes made by the
// system or by other code.
void FramedWindow::UpdateMaxImages() {
    const bool maximized = attachedOwner_ && attachedOwner_->isMaximized();
    btnMax_->SetImageBaseName(maximized ? "Restore" : "Max");
}

void FramedWindow::ToggleMaximized() {
    QWidget* owner = Owner();
    if (!owner) return;
    if (owner->isMaximized()) {
        owner->showNormal();
    } else {
        owner->showMaximized();
    }
}

void FramedWindow::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}
void FramedWindow::SetColor(const QColor& color) {
    color_ = color;
    update();
}
void FramedWindow::SetFontColor(const QColor& color) {
    fontColor_ = color;
    update();
}
void FramedWindow::SetExBtnClose(bool on) {
    btnClose_->setVisible(on);
    LayoutButtons();
}
void FramedWindow::SetExBtnMax(bool on) {
    btnMax_->setVisible(on);
    LayoutButtons();
}
void FramedWindow::SetExBtnMin(bool on) {
    btnMin_->setVisible(on);
    LayoutButtons();
}
void FramedWindow::SetExBtnMore(bool on) {
    btnMore_->setVisible(on);
    LayoutButtons();
    // The caption's left edge depends on this button, so the bar itself must be repainted too.
    update();
}
void FramedWindow::SetExFadeStyle(CaptionFadeStyle style) {
    fadeStyle_ = style;
    update();
}
void FramedWindow::SetExFadeUpColor(const QColor& color) {
    fadeUpColor_ = color;
    update();
}
void FramedWindow::SetExFadeDownColor(const QColor& color) {
    fadeDownColor_ = color;
    update();
}
void FramedWindow::SetExDrawFrameLine(bool on) {
    drawFrameLine_ = on;
    update();
}
void FramedWindow::SetExDrawFrameColor(const QColor& color) {
    frameColor_ = color;
    update();
}

int FramedWindow::CaptionLeft() const {
    return ExBtnMore() ? kCaptionLeftWithMore : kCaptionLeft;
}

void FramedWindow::LayoutButtons() {
    int right = width();
    // Runs from the right edge inward, and hidden buttons leave no hole: in a 300-wide bar with
    // 30-wide buttons, close sits at 270 and minimise at 240 while maximise is hidden.
    for (TitleBarButton* button : {btnClose_, btnMax_, btnMin_}) {
        // isVisibleTo ignores whether the bar itself is on screen yet; isVisible() would be false
        // for all of them before the first show.
        if (!button->isVisibleTo(this)) continue;
        right -= button->width();
        button->move(right, 0);
    }
    btnMore_->move(0, 0);
}

void FramedWindow::resizeEvent(QResizeEvent* event) {
    LayoutButtons();
    QWidget::resizeEvent(event);
}

void FramedWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    // Unset fade colours fall back to color_, so a fade with neither set looks flat.
    const QColor up = fadeUpColor_.isValid() ? fadeUpColor_ : color_;
    const QColor down = fadeDownColor_.isValid() ? fadeDownColor_ : color_;
    switch (fadeStyle_) {
        case fdNone:
            painter.fillRect(r, color_);
            break;
        case fdUp:
            PaintFadeBands(painter, LinearFadeBands(r, up, down));
            break;
        case fdUpDown:
            // Here up is the colour at both the top and bottom edges, and down the one reached a
            // quarter of the way down.
            PaintFadeBands(painter, UpDownFadeBands(r, up, down));
            break;
    }
    if (drawFrameLine_ && frameColor_.isValid()) {
        painter.setPen(frameColor_);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter.setFont(font());
    painter.setPen(fontColor_);
    const QRect textRect(CaptionLeft(), kCaptionTop, width() - CaptionLeft(),
                         height() - kCaptionTop);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}

void FramedWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    QWidget* owner = Owner();
    if (!owner) return;
    dragging_ = true;
    systemMoveTried_ = false;
    // Global coordinates are kept because the bar moves along with its window, which would shift
    // local ones during the drag.
    dragStartGlobal_ = event->globalPosition().toPoint();
    ownerStartPos_ = owner->pos();
}

// The system move starts only once the mouse really moves: started on the
// press, a click that is already over (a synthetic one) would leave the
// window manager moving the window with the keyboard held.
void FramedWindow::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        QWidget* owner = Owner();
        if (!owner) return;
        const QPoint moved = event->globalPosition().toPoint() - dragStartGlobal_;
        // Small jitters stay below the threshold: with a drag distance of 10, a move of 6 across
        // and 5 down counts as 11 and starts the drag.
        if (!systemMoveTried_ && moved.manhattanLength() >= QApplication::startDragDistance()) {
            // Set before the attempt, so the system move is tried once per press; if it is
            // refused, the window is moved by hand below.
            systemMoveTried_ = true;
            QWindow* handle = owner->windowHandle();
            if (handle && handle->startSystemMove()) {
                dragging_ = false;
                return;
            }
        }
        // Always computed from the position at the press, so rounding or skipped events do not add
        // up.
        if (systemMoveTried_) owner->move(ownerStartPos_ + moved);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void FramedWindow::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasDragging = dragging_;
    dragging_ = false;
    // While dragging_ is still set, the release must land on the exact press point, so even a
    // one-pixel move yields no Click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        (!wasDragging || event->globalPosition().toPoint() == dragStartGlobal_)) {
        emit Click();
    }
    QWidget::mouseReleaseEvent(event);
}

void FramedWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // Double-clicking maximises only where the maximise button is offered, so a window without it
    // keeps its size.
    if (event->button() == Qt::LeftButton && ExBtnMax()) {
        dragging_ = false;
        ToggleMaximized();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace tillora
