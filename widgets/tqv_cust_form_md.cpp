/*
 * Draws a title bar and makes it act for the window that contains it. The bar finds that window
 * through its parent, takes off the native frame and watches the window's state to keep the
 * maximise image right. Button clicks and double clicks become window commands, and dragging the
 * bar moves the window. Attachment happens at construction and again when the bar gets a new
 * parent.
 */
#include "widgets/tqv_cust_form_md.h"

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
// The caption's left edge moves from 10 to 53 when the More button takes the left corner.
constexpr int kCaptionLeft = 10;
constexpr int kCaptionLeftWithMore = 53;

}  // namespace

TTitleBarButton::TTitleBarButton(const QString& imageBaseName, QWidget* parent)
    : QAbstractButton(parent) {
    // Without a focus policy, a click on a title button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    SetImageBaseName(imageBaseName);
    setFixedSize(kTitleButtonSize, kTitleButtonSize);
}

// The three state images come from one base name: "Close" loads "CloseNormalMd", "CloseHoverMd"
// and "CloseDownMd". It can be called again at run time, which is how the maximise button turns
// into "Restore".
void TTitleBarButton::SetImageBaseName(const QString& imageBaseName) {
    normal_ = TitleButtonImage(imageBaseName + "NormalMd");
    hover_ = TitleButtonImage(imageBaseName + "HoverMd");
    down_ = TitleButtonImage(imageBaseName + "DownMd");
    update();
}

QSize TTitleBarButton::sizeHint() const {
    return {kTitleButtonSize, kTitleButtonSize};
}

void TTitleBarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Pressed wins over hover, because the mouse is normally still over the button while it is
    // held down.
    const QPixmap& image = isDown() ? down_ : (hot_ ? hover_ : normal_);
    painter.drawPixmap(rect(), image);
}

void TTitleBarButton::enterEvent(QEnterEvent* event) {
    hot_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TTitleBarButton::leaveEvent(QEvent* event) {
    hot_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

TQvCustFormMd::TQvCustFormMd(QWidget* parent)
    : QWidget(parent),
      btnClose_(new TTitleBarButton("Close", this)),
      btnMax_(new TTitleBarButton("Max", this)),
      btnMin_(new TTitleBarButton("Min", this)),
      btnMore_(new TTitleBarButton("More", this)) {
    btnClose_->setObjectName("BtnClose");
    btnMax_->setObjectName("BtnMax");
    btnMin_->setObjectName("BtnMin");
    btnMore_->setObjectName("BtnMore");
    // An explicit hide keeps these buttons hidden when the bar is shown; Close is left to appear
    // with its parent.
    btnMax_->hide();
    btnMin_->hide();
    btnMore_->hide();
    setFixedHeight(kBarHeight);
    connect(btnClose_, &QAbstractButton::clicked, this, [this] {
        if (QWidget* owner = Owner()) owner->close();
    });
    connect(btnMin_, &QAbstractButton::clicked, this, [this] {
        if (QWidget* owner = Owner()) owner->showMinimized();
    });
    connect(btnMax_, &QAbstractButton::clicked, this, &TQvCustFormMd::ToggleMaximized);
    connect(btnMore_, &QAbstractButton::clicked, this, &TQvCustFormMd::MoreClick);
    // Comes last because attaching updates the image of btnMax_. With no parent yet it does
    // nothing, and the later ParentChange event attaches the bar.
    AttachToOwner();
}

QWidget* TQvCustFormMd::Owner() const {
    // The window the bar stands for, however deep in panels it sits.
    return parentWidget() ? window() : nullptr;
}

void TQvCustFormMd::AttachToOwner() {
    QWidget* owner = Owner();
    // Being called again for the same window is harmless: the filter and the flags are set up once
    // per owner.
    if (!owner || owner == attachedOwner_) return;
    if (attachedOwner_) attachedOwner_->removeEventFilter(this);
    attachedOwner_ = owner;
    owner->installEventFilter(this);
    if (!(owner->windowFlags() & Qt::FramelessWindowHint)) {
        // Changing window flags hides a visible window, so its visibility is read beforehand and
        // restored after. A window not yet shown stays hidden.
        const bool wasVisible = owner->isVisible();
        owner->setWindowFlag(Qt::FramelessWindowHint, true);
        if (wasVisible) owner->show();
    }
    if (const QScreen* screen = owner->screen()) {
        // The available geometry leaves out taskbars and docks. The limit comes from the screen
        // the window is on when the bar attaches.
        owner->setMaximumHeight(screen->availableGeometry().height());
    }
    // The window may already be maximised at this point, with no state change to follow.
    UpdateMaxImages();
}

bool TQvCustFormMd::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) AttachToOwner();
    return QWidget::event(event);
}

bool TQvCustFormMd::eventFilter(QObject* watched, QEvent* event) {
    // The event arrives after the state has changed, so isMaximized() already gives the new value.
    // This also covers changes made by the window manager, not just by the button.
    if (watched == attachedOwner_ && event->type() == QEvent::WindowStateChange) {
        UpdateMaxImages();
    }
    return QWidget::eventFilter(watched, event);
}

void TQvCustFormMd::UpdateMaxImages() {
    const bool maximized = attachedOwner_ && attachedOwner_->isMaximized();
    btnMax_->SetImageBaseName(maximized ? "Restore" : "Max");
}

// Changes only the window state; the button image follows through eventFilter.
void TQvCustFormMd::ToggleMaximized() {
    QWidget* owner = Owner();
    if (!owner) return;
    if (owner->isMaximized()) {
        owner->showNormal();
    } else {
        owner->showMaximized();
    }
}

void TQvCustFormMd::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}
void TQvCustFormMd::SetColor(const QColor& color) {
    color_ = color;
    update();
}
void TQvCustFormMd::SetFontColor(const QColor& color) {
    fontColor_ = color;
    update();
}
void TQvCustFormMd::SetExBtnClose(bool on) {
    btnClose_->setVisible(on);
    LayoutButtons();
}
void TQvCustFormMd::SetExBtnMax(bool on) {
    btnMax_->setVisible(on);
    LayoutButtons();
}
void TQvCustFormMd::SetExBtnMin(bool on) {
    btnMin_->setVisible(on);
    LayoutButtons();
}
void TQvCustFormMd::SetExBtnMore(bool on) {
    btnMore_->setVisible(on);
    LayoutButtons();
    // The caption's left edge depends on this button, so the text has to be painted again as well.
    update();
}
void TQvCustFormMd::SetExFadeStyle(TUIFadeStyle style) {
    fadeStyle_ = style;
    update();
}
void TQvCustFormMd::SetExFadeUpColor(const QColor& color) {
    fadeUpColor_ = color;
    update();
}
void TQvCustFormMd::SetExFadeDownColor(const QColor& color) {
    fadeDownColor_ = color;
    update();
}
void TQvCustFormMd::SetExDrawFrameLine(bool on) {
    drawFrameLine_ = on;
    update();
}
void TQvCustFormMd::SetExDrawFrameColor(const QColor& color) {
    frameColor_ = color;
    update();
}

int TQvCustFormMd::CaptionLeft() const {
    return ExBtnMore() ? kCaptionLeftWithMore : kCaptionLeft;
}

// Packs the shown buttons from the right edge inwards. In a bar 400 wide with buttons 40 wide,
// Close lands at 360, Max at 320 and Min at 280; with Max hidden, Min moves up to 320.
void TQvCustFormMd::LayoutButtons() {
    int right = width();
    for (TTitleBarButton* button : {btnClose_, btnMax_, btnMin_}) {
        // isVisibleTo() tells whether the button would show once the bar does. isVisible() would
        // be false for all of them before the window first appears, and none would be placed.
        if (!button->isVisibleTo(this)) continue;
        right -= button->width();
        button->move(right, 0);
    }
    btnMore_->move(0, 0);
}

void TQvCustFormMd::resizeEvent(QResizeEvent* event) {
    LayoutButtons();
    QWidget::resizeEvent(event);
}

void TQvCustFormMd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    // A fade colour that was not set falls back to color_, so setting just one end fades between
    // it and the plain colour.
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

void TQvCustFormMd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    QWidget* owner = Owner();
    if (!owner) return;
    dragging_ = true;
    systemMoveTried_ = false;
    // Global coordinates are kept because the window moves under the mouse, which would shift
    // positions local to the bar.
    dragStartGlobal_ = event->globalPosition().toPoint();
    ownerStartPos_ = owner->pos();
}

// The system move starts only once the mouse really moves: started on the
// press, a click that is already over (a synthetic one) would leave the
// window manager moving the window with the keyboard held.
void TQvCustFormMd::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        QWidget* owner = Owner();
        if (!owner) return;
        const QPoint moved = event->globalPosition().toPoint() - dragStartGlobal_;
        // The distance adds both axes: with a drag distance of 10, a move of (6, 4) starts the
        // drag and (5, 4) does not. The flag allows one system move attempt per press.
        if (!systemMoveTried_ && moved.manhattanLength() >= QApplication::startDragDistance()) {
            systemMoveTried_ = true;
            QWindow* handle = owner->windowHandle();
            if (handle && handle->startSystemMove()) {
                // The window manager has taken over, so the manual move below must not compete
                // with it.
                dragging_ = false;
                return;
            }
        }
        // Fallback when the system move is refused. The offset counts from the press, not from the
        // last event, so errors do not add up: a start at (100, 80) moved by (30, -5) gives (130,
        // 75).
        if (systemMoveTried_) owner->move(ownerStartPos_ + moved);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TQvCustFormMd::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasDragging = dragging_;
    dragging_ = false;
    // While a drag is still on, the release counts as a click only at the exact global point of
    // the press. The local position could not tell, since the bar travels with the mouse.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        (!wasDragging || event->globalPosition().toPoint() == dragStartGlobal_)) {
        emit Click();
    }
    QWidget::mouseReleaseEvent(event);
}

void TQvCustFormMd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && ExBtnMax()) {
        // Stops a small move after the double click from dragging the window that was just
        // toggled.
        dragging_ = false;
        ToggleMaximized();
        return;
    }
    // The base class treats the second press as an ordinary one and passes it to mousePressEvent,
    // so a drag can start from it.
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace tillora
