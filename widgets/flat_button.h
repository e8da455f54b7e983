#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

namespace tillora {

// Flat push button of the windows: face colour, hot-tracking, 10 % darker
// while pressed, optional border, text effects and a modal result. A click
// (mouse or space bar on the focused button) first ends a modal dialog with
// `ModalResult` when it is not 0, then emits clicked().
class FlatButton : public QAbstractButton {
    Q_OBJECT
public:
    enum CaptionEffect { tsNormal, tsRaised, tsRecessed, tsShadow };
    enum VerticalAlignment { avTop, avCenter, avBottom };
    enum HotTrackColorType { htctComplement, htctActual };

    explicit FlatButton(QWidget* parent = nullptr);

    void SetColor(const QColor& color);
    QColor Color() const { return color_; }
    void SetFontColor(const QColor& color);
    QColor FontColor() const { return fontColor_; }
    void SetHotTrack(bool on);
    bool HotTrack() const { return hotTrack_; }
    void SetDrawBorder(bool on);
    bool DrawBorder() const { return drawBorder_; }
    void SetFrameColor(const QColor& color);  // border; invalid = face darkened
    void SetDrawMouseOverEffect(bool on);
    bool DrawMouseOverEffect() const { return mouseOverEffect_; }
    void SetDrawGradient(bool on);
    bool DrawGradient() const { return drawGradient_; }
    // Hover face: HotTrackColor as given (htctActual) or, by default, the face
    // mixed toward HighlightColor (htctComplement).
    void SetHighlightColor(const QColor& color);
    void SetHotTrackColor(const QColor& color);
    void SetHotTrackColorType(HotTrackColorType type);
    void SetTextStyle(CaptionEffect style);
    CaptionEffect TextStyle() const { return textStyle_; }
    // Light text on a dark face: the raised and recessed effects swap their
    // light and dark offsets so the text still reads.
    void SetLightTextStyle(bool on);
    void SetTextHighlightColor(const QColor& color);
    void SetTextShadowColor(const QColor& color);
    void SetTextShadowDepth(int pixels);
    void SetAlignment(Qt::Alignment horizontal);
    void SetAlignmentVertical(VerticalAlignment vertical);
    void SetShowFocusRect(bool on);
    void SetModalResult(int result);
    int ModalResult() const { return modalResult_; }
    // The lasting "down" state used by selection (not the transient mouse
    // press, which isDown() reports).
    void SetDown(bool down);
    bool Down() const { return stayDown_; }

    bool IsHot() const { return hot_; }
    // The colour the face is filled with in the current state.
    QColor FaceColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Draws what sits on the face; the glyph button adds its picture.
    virtual void PaintContent(QPainter& painter, const QRect& area);
    void PaintCaption(QPainter& painter, const QRect& area, int alignmentFlags);
    int CaptionAlignmentFlags() const;
    QColor CaptionColor() const;

private:
    void ApplyModalResult();
    void PaintFace(QPainter& painter);

    QColor color_;
    QColor fontColor_{Qt::black};
    QColor frameColor_;
    QColor highlightColor_{106, 207, 255};  // 16764778
    QColor hotTrackColor_;
    QColor textHighlightColor_{Qt::white};
    QColor textShadowColor_{128, 128, 128};
    HotTrackColorType hotTrackColorType_ = htctComplement;
    CaptionEffect textStyle_ = tsNormal;
    VerticalAlignment alignmentVertical_ = avCenter;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
    int textShadowDepth_ = 2;
    int modalResult_ = 0;
    bool hotTrack_ = true;
    bool drawBorder_ = false;
    bool mouseOverEffect_ = true;
    bool drawGradient_ = false;
    bool lightTextStyle_ = false;
    bool showFocusRect_ = true;
    bool stayDown_ = false;
    bool hot_ = false;
};

// Flat button with a picture: `Glyph` placed by `Layout`, or with
// `DrawDownColorGlyph` and both pictures set, `QvPicture_Down` while
// `DownColorBSel` is set and `Picture` otherwise.
class IconButton : public FlatButton {
    Q_OBJECT
public:
    enum GlyphLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

    explicit IconButton(QWidget* parent = nullptr);

    void SetGlyph(const QPixmap& glyph);
    void SetPicture(const QPixmap& picture);
    void SetPictureDown(const QPixmap& picture);
    void SetDownColorBSel(bool on);
    bool DownColorBSel() const { return downColorBSel_; }
    void SetDrawDownColorGlyph(bool on);
    void SetLayout(GlyphLayout layout);
    void SetMargin(int pixels);   // -1 centres glyph and caption together
    void SetSpacing(int pixels);  // between glyph and caption

    // The picture drawn in the current state (null when none).
    QPixmap ShownPicture() const;

protected:
    void PaintContent(QPainter& painter, const QRect& area) override;

private:
    QPixmap glyph_;
    QPixmap picture_;
    QPixmap pictureDown_;
    GlyphLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
    bool downColorBSel_ = false;
    bool drawDownColorGlyph_ = false;
};

}  // namespace tillora
