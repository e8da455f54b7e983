/*
 * Paints a panel from a picture, a caption, a colour fade and a frame line. The setters store
 * their value and schedule a repaint, so the drawing decisions are made in paintEvent from the
 * stored fields. It paints back to front: the background, then the caption, then the frame. The
 * background is either the fade or the plain colour with the picture, not both.
 */
#include "widgets/sc_img_panel.h"

#include <QPainter>

#include "widgets/fade_bands.h"

namespace tillora {

TScImgPanel::TScImgPanel(QWidget* parent)
    : QWidget(parent),
      color_(palette().color(QPalette::Window)),
      selectedColor_(palette().color(QPalette::Highlight)) {}

void TScImgPanel::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    // The device independent size divides out the pixel ratio: 200x100 pixels at ratio 2 resize
    // the panel to 100x50. A null picture keeps the current size instead of shrinking the panel to
    // nothing.
    if (autoSize_ && !picture_.isNull()) resize(picture_.deviceIndependentSize().toSize());
    update();
}
void TScImgPanel::SetDrawStyle(TDrawStyle style) {
    drawStyle_ = style;
    update();
}
void TScImgPanel::SetTransparent(bool on) {
    transparent_ = on;
    update();
}
void TScImgPanel::SetAutoSize(bool on) {
    autoSize_ = on;
    // Setting the same picture again applies the resize at once when the option goes on; going off
    // leaves the size as it is.
    SetPicture(picture_);
}
void TScImgPanel::SetStretch(bool on) {
    stretch_ = on;
    update();
}
void TScImgPanel::SetProportional(bool on) {
    proportional_ = on;
    update();
}
void TScImgPanel::SetCenter(bool on) {
    center_ = on;
    update();
}
void TScImgPanel::SetColor(const QColor& color) {
    color_ = color;
    update();
}
void TScImgPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}
void TScImgPanel::SetShowCaption(bool on) {
    showCaption_ = on;
    update();
}
void TScImgPanel::SetWordWrap(bool on) {
    wordWrap_ = on;
    update();
}
void TScImgPanel::SetFontColor(const QColor& color) {
    fontColor_ = color;
    update();
}
void TScImgPanel::SetQvDrawFade(bool on) {
    drawFade_ = on;
    update();
}
void TScImgPanel::SetFadeStyle(TFadeStyle style) {
    fadeStyle_ = style;
    update();
}
void TScImgPanel::SetQvFdLightColor(const QColor& color) {
    fdLightColor_ = color;
    update();
}
void TScImgPanel::SetQvFdBackColor(const QColor& color) {
    fdBackColor_ = color;
    update();
}
void TScImgPanel::SetQvSelectedColor(const QColor& color) {
    selectedColor_ = color;
    update();
}
void TScImgPanel::SetQvDrawFrameLine(bool on) {
    drawFrameLine_ = on;
    update();
}
void TScImgPanel::SetQvFrameColor(const QColor& color) {
    frameColor_ = color;
    update();
}

// Size first, position second. A 50x50 picture in a 200x100 panel, stretched and proportional,
// scales to 100x100 and is then centred at x 50, y 0. With neither stretching nor centring it
// keeps its own size at the top left.
QRect TScImgPanel::PictureRect() const {
    QSize size = picture_.deviceIndependentSize().toSize();
    if (stretch_ || drawStyle_ == dsStretch) {
        size = proportional_ ? size.scaled(this->size(), Qt::KeepAspectRatio) : this->size();
    }
    QRect target(QPoint(), size);
    if (center_ || (proportional_ && stretch_)) target.moveCenter(rect().center());
    return target;
}

void TScImgPanel::PaintPicture(QPainter& painter) {
    if (picture_.isNull() || drawStyle_ == dsNone) return;
    if (drawStyle_ == dsTile) {
        // Tiling fills the whole panel from its top left corner, so stretch and centre settings
        // have no effect here.
        painter.drawTiledPixmap(rect(), picture_);
        return;
    }
    painter.drawPixmap(PictureRect(), picture_);
}

void TScImgPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect r = rect();
    if (drawFade_) {
        switch (fadeStyle_) {
            case fdUp:
                PaintFadeBands(painter, LinearFadeBands(r, fdLightColor_, fdBackColor_));
                break;
            case fdNormal:
                PaintFadeBands(painter, UpDownFadeBands(r, fdLightColor_, fdBackColor_));
                break;
            case fdSelected:
                painter.fillRect(r, selectedColor_);
                break;
        }
    } else {
        // When transparent, the fill is skipped and whatever lies behind the panel shows around
        // the picture.
        if (!transparent_) painter.fillRect(r, color_);
        PaintPicture(painter);
    }
    if (showCaption_ && !caption_.isEmpty()) {
        painter.setFont(font());
        painter.setPen(fontColor_);
        const int flags = Qt::AlignCenter | (wordWrap_ ? Qt::TextWordWrap : Qt::TextSingleLine);
        painter.drawText(r.adjusted(2, 2, -2, -2), flags, caption_);
    }
    if (drawFrameLine_) {
        painter.setPen(frameColor_);
        painter.setBrush(Qt::NoBrush);
        // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
        // so without the adjustment they would fall outside the panel.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

}  // namespace tillora
