#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace tillora {

// Panel that paints a 32-band vertical fade or a picture, an optional caption
// and an optional one-pixel frame line.
class ImagePanel : public QWidget {
    Q_OBJECT
public:
    enum FadeStyle { fdNormal, fdUp, fdSelected };
    enum DrawStyle { dsNone, dsNormal, dsStretch, dsTile };

    explicit ImagePanel(QWidget* parent = nullptr);

    void SetPicture(const QPixmap& picture);
    void SetDrawStyle(DrawStyle style);
    void SetTransparent(bool on);  // keep the parent's background under the picture
    void SetAutoSize(bool on);     // take the picture's size
    void SetStretch(bool on);
    void SetProportional(bool on);  // keep the aspect ratio when stretching
    void SetCenter(bool on);
    void SetColor(const QColor& color);
    void SetCaption(const QString& caption);
    void SetShowCaption(bool on);
    void SetWordWrap(bool on);
    void SetFontColor(const QColor& color);
    void SetDrawFade(bool on);
    void SetFadeStyle(FadeStyle style);
    void SetFdLightColor(const QColor& color);
    void SetFdBackColor(const QColor& color);
    void SetSelectedColor(const QColor& color);
    void SetDrawFrameLine(bool on);
    void SetFrameColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintPicture(QPainter& painter);
    QRect PictureRect() const;

    QPixmap picture_;
    DrawStyle drawStyle_ = dsNormal;
    bool transparent_ = false;
    bool autoSize_ = false;
    bool stretch_ = false;
    bool proportional_ = false;
    bool center_ = false;
    QColor color_;
    QString caption_;
    bool showCaption_ = false;
    bool wordWrap_ = false;
    QColor fontColor_{Qt::black};
    bool drawFade_ = false;
    FadeStyle fadeStyle_ = fdNormal;
    QColor fdLightColor_{Qt::white};
    QColor fdBackColor_{128, 128, 128};
    QColor selectedColor_;
    bool drawFrameLine_ = false;
    QColor frameColor_{Qt::black};
};

}  // namespace tillora
