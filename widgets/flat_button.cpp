/*
 * Paints push buttons by hand, one kind with a caption only and one with a picture, and can end
 * the surrounding dialog on a click. The appearance setters store a value and request a repaint;
 * paintEvent then draws face, content and focus frame in that order. The content step is virtual:
 * the picture button replaces it, yet reuses the shared caption drawing and falls back to the
 * plain version when it has no picture. Hover is kept in hot_ by the enter and leave events, while
 * the pressed state comes from QAbstractButton.
 */
#include "widgets/flat_button.h"

#include <QDialog>
#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>

#include "widgets/bgr_color.h"

namespace tillora {

namespace {

constexpr int kPressDarkenPercent = 10;
const QColor kDisabledText(128, 128, 128);

}  // namespace

FlatButton::FlatButton(QWidget* parent)
    : QAbstractButton(parent), color_(palette().color(QPalette::Button)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Connected first, so the dialog's result is set before any handler runs.
    connect(this, &QAbstractButton::clicked, this, &FlatButton::ApplyModalResult);
}

void FlatButton::SetColor(const QColor& color) {
    color_ = color;
    update();
}
void FlatButton::SetFontColor(const QColor& color) {
    fontColor_ = color;
    update();
}
void FlatButton::SetHotTrack(bool on) {
    hotTrack_ = on;
    update();
}
void FlatButton::SetDrawBorder(bool on) {
    drawBorder_ = on;
    update();
}
void FlatButton::SetFrameColor(const QColor& color) {
    frameColor_ = color;
    update();
}
void FlatButton::SetDrawMouseOverEffect(bool on) {
    mouseOverEffect_ = on;
    update();
}
void FlatButton::SetDrawGradient(bool on) {
    drawGradient_ = on;
    update();
}
void FlatButton::SetHighlightColor(const QColor& color) {
    highlightColor_ = color;
    update();
}
void FlatButton::SetHotTrackColor(const QColor& color) {
    hotTrackColor_ = color;
    update();
}
void FlatButton::SetHotTrackColorType(HotTrackColorType type) {
    hotTrackColorType_ = type;
    update();
}
void FlatButton::SetTextStyle(CaptionEffect style) {
    textStyle_ = style;
    update();
}
void FlatButton::SetLightTextStyle(bool on) {
    lightTextStyle_ = on;
    update();
}
void FlatButton::SetTextHighlightColor(const QColor& color) {
    textHighlightColor_ = color;
    update();
}
void FlatButton::SetTextShadowColor(const QColor& color) {
    textShadowColor_ = color;
    update();
}
void FlatButton::SetTextShadowDepth(int pixels) {
    textShadowDepth_ = pixels;
    update();
}
void FlatButton::SetAlignment(Qt::Alignment horizontal) {
    // Vertical bits are masked off because CaptionAlignmentFlags ORs in its own from
    // alignmentVertical_, and two vertical flags would conflict.
    alignment_ = horizontal & Qt::AlignHorizontal_Mask;
    update();
}
void FlatButton::SetAlignmentVertical(VerticalAlignment vertical) {
    alignmentVertical_ = vertical;
    update();
}
void FlatButton::SetShowFocusRect(bool on) {
    showFocusRect_ = on;
    update();
}
void FlatButton::SetModalResult(int result) {
    modalResult_ = result;
}
// Separate from the isDown() state of QAbstractButton; it shows as a sunken bevel and shifted
// content, both drawn only while hotTrack_ is off.
void FlatButton::SetDown(bool down) {
    stayDown_ = down;
    update();
}

void FlatButton::ApplyModalResult() {
    if (modalResult_ == 0) return;
    // The cast yields null when the top-level window is not a QDialog, and the click then has no
    // effect beyond its signal.
    if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(modalResult_);
}

// The order of the tests is the priority: disabled beats pressed, and pressed beats hover. A grey
// face of 200 becomes 222 when disabled and 180 when pressed.
QColor FlatButton::FaceColor() const {
    if (!isEnabled()) return MixColor(color_, QColor(Qt::white), 40);
    if (isDown()) return DarkerBy(color_, kPressDarkenPercent);
    if (hotTrack_ && mouseOverEffect_ && hot_) {
        // An invalid hotTrackColor_ falls through to the mixed colour, so htctActual without a
        // colour still shows a hover effect.
        if (hotTrackColorType_ == htctActual && hotTrackColor_.isValid()) return hotTrackColor_;
        // Light faces tint toward the highlight, darker ones lighten.
        return color_.lightness() >= 230 ? MixColor(color_, highlightColor_, 18)
                                         : MixColor(color_, QColor(Qt::white), 18);
    }
    return color_;
}

QColor FlatButton::CaptionColor() const {
    return isEnabled() ? fontColor_ : kDisabledText;
}

QSize FlatButton::sizeHint() const {
    // The mnemonic flag keeps the "&" marker out of the measured width, matching how the caption
    // is drawn.
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    return {text.width() + 24, text.height() + 12};
}

void FlatButton::enterEvent(QEnterEvent* event) {
    hot_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent* event) {
    hot_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void FlatButton::changeEvent(QEvent* event) {
    // Clearing hot_ keeps the button from coming back in its hover colour when it is enabled again
    // after the pointer has gone.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) hot_ = false;
    QAbstractButton::changeEvent(event);
}

void FlatButton::PaintFace(QPainter& painter) {
    const QRect r = rect();
    const QColor face = FaceColor();
    if (hotTrack_) {
        if (drawGradient_) {
            QLinearGradient gradient(r.topLeft(), r.bottomLeft());
            // Both stops derive from face, so hover, pressed and disabled colours still show
            // through the gradient.
            gradient.setColorAt(0, MixColor(face, QColor(Qt::white), 30));
            gradient.setColorAt(1, face);
            painter.fillRect(r, gradient);
        } else {
            painter.fillRect(r, face);
        }
        if (drawBorder_) {
            // The fallback border derives from color_, not from face, so it stays the same while
            // the face changes on hover or press.
            painter.setPen(frameColor_.isValid() ? frameColor_ : DarkerBy(color_, 30));
            // A one-pixel pen outlines one pixel beyond the rectangle's width and height, hence
            // the -1 to keep the right and bottom lines inside the widget.
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
        return;
    }
    // Classic raised bevel, sunken while pressed or down.
    painter.fillRect(r, face);
    const bool sunken = isDown() || stayDown_;
    const QColor light = MixColor(face, QColor(Qt::white), 70);
    const QColor dark = DarkerBy(face, 45);
    const QRect edge = r.adjusted(0, 0, -1, -1);
    // The light seems to come from the top left, so swapping the two pens is enough to turn a
    // raised edge into a sunken one. The bottom and right lines come last and own the shared
    // corners.
    painter.setPen(sunken ? dark : light);
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topLeft(), edge.bottomLeft());
    painter.setPen(sunken ? light : dark);
    painter.drawLine(edge.bottomLeft(), edge.bottomRight());
    painter.drawLine(edge.topRight(), edge.bottomRight());
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintFace(painter);
    QRect area = rect().adjusted(4, 3, -4, -3);
    // With the bevel the content moves one pixel down and right along with the sunken face; the
    // flat look signals a press by colour alone.
    if (!hotTrack_ && (isDown() || stayDown_)) area.translate(1, 1);
    painter.setFont(font());
    PaintContent(painter, area);
    if (showFocusRect_ && hasFocus()) {
        QPen pen(CaptionColor(), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

int FlatButton::CaptionAlignmentFlags() const {
    int flags = Qt::TextShowMnemonic | Qt::TextSingleLine | int(alignment_);
    switch (alignmentVertical_) {
        case avTop:
            flags |= Qt::AlignTop;
            break;
        case avCenter:
            flags |= Qt::AlignVCenter;
            break;
        case avBottom:
            flags |= Qt::AlignBottom;
            break;
    }
    return flags;
}

// The area arrives already inset and, where needed, shifted by paintEvent, so an override should
// place its content relative to it rather than to rect().
void FlatButton::PaintContent(QPainter& painter, const QRect& area) {
    PaintCaption(painter, area, CaptionAlignmentFlags());
}

void FlatButton::PaintCaption(QPainter& painter, const QRect& area, int alignmentFlags) {
    const QString caption = text();
    if (caption.isEmpty()) return;
    QColor upper = textHighlightColor_;
    QColor lower = textShadowColor_;
    // The swap touches only the raised and recessed effects; tsShadow reads textShadowColor_
    // directly.
    if (lightTextStyle_) std::swap(upper, lower);
    auto drawAt = [&](const QColor& color, int dx, int dy) {
        painter.setPen(color);
        painter.drawText(area.translated(dx, dy), alignmentFlags, caption);
    };
    // A disabled caption is drawn once in grey, without effect copies.
    if (isEnabled()) {
        switch (textStyle_) {
            case tsNormal:
                break;
            case tsRaised:
                drawAt(upper, -1, -1);
                drawAt(lower, 1, 1);
                break;
            case tsRecessed:
                drawAt(lower, -1, -1);
                drawAt(upper, 1, 1);
                break;
            case tsShadow:
                drawAt(textShadowColor_, textShadowDepth_, textShadowDepth_);
                break;
        }
    }
    // Drawn last so the real caption covers the offset copies and leaves just their edges visible.
    drawAt(CaptionColor(), 0, 0);
}

IconButton::IconButton(QWidget* parent) : FlatButton(parent) {}

void IconButton::SetGlyph(const QPixmap& glyph) {
    glyph_ = glyph;
    update();
}
void IconButton::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}
void IconButton::SetPictureDown(const QPixmap& picture) {
    pictureDown_ = picture;
    update();
}
void IconButton::SetDownColorBSel(bool on) {
    downColorBSel_ = on;
    update();
}
void IconButton::SetDrawDownColorGlyph(bool on) {
    drawDownColorGlyph_ = on;
    update();
}
void IconButton::SetLayout(GlyphLayout layout) {
    layout_ = layout;
    update();
}
void IconButton::SetMargin(int pixels) {
    margin_ = pixels;
    update();
}
void IconButton::SetSpacing(int pixels) {
    spacing_ = pixels;
    update();
}

// The pair is used only when both pixmaps are set; otherwise glyph_ is returned, and if that is
// null too PaintContent draws a plain caption.
QPixmap IconButton::ShownPicture() const {
    if (drawDownColorGlyph_ && !picture_.isNull() && !pictureDown_.isNull()) {
        return downColorBSel_ ? pictureDown_ : picture_;
    }
    return glyph_;
}

void IconButton::PaintContent(QPainter& painter, const QRect& area) {
    const QPixmap picture = ShownPicture();
    if (picture.isNull()) {
        FlatButton::PaintContent(painter, area);
        return;
    }
    // Uses logical size, so a 32-pixel image with a device pixel ratio of 2 takes 16 units of
    // layout.
    const QSize glyph = picture.deviceIndependentSize().toSize();
    const QString caption = text();
    const QSize textSize =
        caption.isEmpty() ? QSize() : painter.fontMetrics().size(Qt::TextShowMnemonic, caption);
    // Without a caption the gap is dropped too, or a lone picture would sit off centre.
    const int gap = caption.isEmpty() ? 0 : spacing_;
    const bool horizontal = layout_ == blGlyphLeft || layout_ == blGlyphRight;
    const int extent = horizontal ? glyph.width() + gap + textSize.width()
                                  : glyph.height() + gap + textSize.height();
    const int room = horizontal ? area.width() : area.height();
    // In a room of 100, a 16-wide glyph, gap 4 and a 40-wide caption make an extent of 60, so
    // start is 20 and 20 remain on the far side. A negative margin selects this centring.
    const int start = margin_ >= 0 ? margin_ : (room - extent) / 2;

    QRect glyphRect(QPoint(), glyph);
    QRect textRect = area;
    switch (layout_) {
        case blGlyphLeft:
            glyphRect.moveTo(area.left() + start, area.center().y() - glyph.height() / 2);
            // QRect::right() is the last column inside the rectangle, so the + 1 steps past it: a
            // glyph at 20 to 35 with gap 4 puts the text at 40.
            textRect.setLeft(glyphRect.right() + 1 + gap);
            break;
        case blGlyphRight:
            glyphRect.moveTo(area.right() - start - glyph.width() + 1,
                             area.center().y() - glyph.height() / 2);
            textRect.setRight(glyphRect.left() - 1 - gap);
            break;
        case blGlyphTop:
            glyphRect.moveTo(area.center().x() - glyph.width() / 2, area.top() + start);
            textRect.setTop(glyphRect.bottom() + 1 + gap);
            break;
        case blGlyphBottom:
            glyphRect.moveTo(area.center().x() - glyph.width() / 2,
                             area.bottom() - start - glyph.height() + 1);
            textRect.setBottom(glyphRect.top() - 1 - gap);
            break;
    }
    if (!isEnabled()) painter.setOpacity(0.4);
    painter.drawPixmap(glyphRect, picture);
    // Opacity is restored before the caption, which has its own disabled colour and would
    // otherwise be faded as well.
    painter.setOpacity(1.0);
    // The caption is aligned toward the picture so the gap stays exact; the alignment set on the
    // base button is not used here.
    const int flags =
        Qt::TextShowMnemonic | Qt::TextSingleLine |
        (horizontal ? (layout_ == blGlyphLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter
                    : Qt::AlignHCenter | (layout_ == blGlyphTop ? Qt::AlignTop : Qt::AlignBottom));
    PaintCaption(painter, textRect, flags);
}

}  // namespace tillora
