/*
 * Paints a panel in layers, back to front: a fade, or a fill with the picture, then the caption,
 * then the frame line. The setters store a value and schedule a repaint with update(), and
 * paintEvent reads the stored fields. Picture and auto-size changes can also resize the widget.
 * PictureRect works out where an untiled picture goes.
 */
#include "widgets/image_panel.h"

#include <QPainter>

#include "widgets/fade_bands.h"

namespace tillora {

// Both colours are read from the palette once, so a later palette change does not reach them.
ImagePanel::ImagePanel(QWidget* parent)
    : QWidget(parent),
      color_(palette().color(QPalette::Window)),
      selectedColor_(palette().color(QPalette::Highlight)) {}

void ImagePanel::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    // The device independent size allows for high density pictures: 200 x 100 pixels at ratio 2
    // give a 100 x 50 panel. A null picture leaves the size alone.
    if (autoSize_ && !picture_.isNull()) resize(picture_.deviceIndependentSize().toSize());
    update();
}
void ImagePanel::SetDrawStyle(DrawStyle style) {
    drawStyle_ = style;
    update();
}
void ImagePanel::SetTransparent(bool on) {
    transparent_ = on;
    update();
}
void ImagePanel::SetAutoSize(bool on) {
    autoSize_ = on;
    // Handing the current picture back applies its size at once; switching off keeps the size the
    // panel has.
    SetPicture(picture_);
}
void ImagePanel::SetStretch(bool on) {
    stretch_ = on;
    update();
}
void ImagePanel::SetProportional(bool on) {
    proportional_ = on;
    update();
}
void ImagePanel::SetCenter(bool on) {
    center_ = on;
    update();
}
void ImagePanel::SetColor(const QColor& color) {
    color_ = color;
    update();
}
void ImagePanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}
void ImagePanel::SetShowCaption(bool on) {
    showCaption_ = on;
    update();
}
void ImagePanel::SetWordWrap(bool on) {
    wordWrap_ = on;
    update();
}
void ImagePanel::SetFontColor(const QColor& color) {
    fontColor_ = color;
    update();
}
void ImagePanel::SetDrawFade(bool on) {
    drawFade_ = on;
    update();
}
void ImagePanel::SetFadeStyle(FadeStyle style) {
    fadeStyle_ = style;
    update();
}
void ImagePanel::SetFdLightColor(const QColor& color) {
    fdLightColor_ = color;
    update();
}
void ImagePanel::SetFdBackColor(const QColor& color) {
    fdBackColor_ = color;
    update();
}
void ImagePanel::SetSelectedColor(const QColor& color) {
    selectedColor_ = color;
    update();
}
void ImagePanel::SetDrawFrameLine(bool on) {
    drawFrameLine_ = on;
    update();
}
void ImagePanel::SetFrameColor(const QColor& color) {
    frameColor_ = color;
    update();
}

QRect ImagePanel::PictureRect() const {
    QSize size = picture_.deviceIndependentSize().toSize();
    if (stretch_ || drawStyle_ == dsStretch) {
        // A 100 x 50 picture in a 200 x 200 panel becomes 200 x 100 when proportional, otherwise
        // 200 x 200.
        size = proportional_ ? size.scaled(this->size(), Qt::KeepAspectRatio) : this->size();
    }
    QRect target(QPoint(), size);
    // The 200 x 100 result above then starts at y = 50, with equal strips above and below.
    if (center_ || (proportional_ && stretch_)) target.moveCenter(rect().center());
    return target;
}

void ImagePanel::PaintPicture(QPainter& painter) {
    if (picture_.isNull() || drawStyle_ == dsNone) return;
    if (drawStyle_ == dsTile) {
        painter.drawTiledPixmap(rect(), picture_);
        return;
    }
    painter.drawPixmap(PictureRect(), picture_);
}

void ImagePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect r = rect();
    // While the fade is on, the fill colour, the transparent flag and the picture play no part.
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
        // A one-pixel outline reaches one pixel past the rectangle's size, so without the -1 the
        // right and bottom lines would fall outside the panel.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

}  // namespace tillora
