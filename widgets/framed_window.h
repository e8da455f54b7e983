#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace tillora {

// One image button of the title bar: normal, hover and pressed pictures. It
// acts (clicked()) only when the mouse is released over it after a press on it.
class TitleBarButton : public QAbstractButton {
    Q_OBJECT
public:
    TitleBarButton(const QString& imageBaseName, QWidget* parent);
    // "Max" and "Restore" share a button; the images follow the owner's state.
    void SetImageBaseName(const QString& imageBaseName);
    bool IsHot() const { return hot_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap normal_;
    QPixmap hover_;
    QPixmap down_;
    bool hot_ = false;
};

// Title bar that replaces the system caption of a borderless window. 48 px
// high; close / maximise / minimise buttons at the right, "more" at the left;
// dragging the bar moves the window (also when the bar sits on a panel), a
// double click maximises when the maximise button is shown. The close button
// asks the owner window to close, so a modal dialog ends rejected and a main
// window runs its close query.
class FramedWindow : public QWidget {
    Q_OBJECT
public:
    enum CaptionFadeStyle { fdNone, fdUp, fdUpDown };
    static constexpr int kBarHeight = 48;

    explicit FramedWindow(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    QString Caption() const { return caption_; }
    void SetColor(const QColor& color);
    QColor Color() const { return color_; }
    void SetFontColor(const QColor& color);  // caption text
    QColor FontColor() const { return fontColor_; }
    void SetExBtnClose(bool on);
    void SetExBtnMax(bool on);
    void SetExBtnMin(bool on);
    void SetExBtnMore(bool on);
    bool ExBtnClose() const { return btnClose_->isVisibleTo(this); }
    bool ExBtnMax() const { return btnMax_->isVisibleTo(this); }
    bool ExBtnMin() const { return btnMin_->isVisibleTo(this); }
    bool ExBtnMore() const { return btnMore_->isVisibleTo(this); }
    void SetExFadeStyle(CaptionFadeStyle style);
    void SetExFadeUpColor(const QColor& color);
    void SetExFadeDownColor(const QColor& color);
    void SetExDrawFrameLine(bool on);
    void SetExDrawFrameColor(const QColor& color);

    // Where the caption starts: 10 px, or 53 px with the "more" button.
    int CaptionLeft() const;

    TitleBarButton* CloseButton() const { return btnClose_; }
    TitleBarButton* MaxButton() const { return btnMax_; }
    TitleBarButton* MinButton() const { return btnMin_; }
    TitleBarButton* MoreButton() const { return btnMore_; }

signals:
    void MoreClick();
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AttachToOwner();
    void LayoutButtons();
    void ToggleMaximized();
    void UpdateMaxImages();
    QWidget* Owner() const;

    QString caption_;
    QColor color_{Qt::white};
    QColor fontColor_{Qt::black};
    QColor fadeUpColor_;
    QColor fadeDownColor_;
    QColor frameColor_;
    CaptionFadeStyle fadeStyle_ = fdNone;
    bool drawFrameLine_ = false;
    TitleBarButton* btnClose_;
    TitleBarButton* btnMax_;
    TitleBarButton* btnMin_;
    TitleBarButton* btnMore_;
    QPointer<QWidget> attachedOwner_;
    // Manual drag, for platforms without a system move (offscreen, some X11).
    bool dragging_ = false;
    bool systemMoveTried_ = false;
    QPoint dragStartGlobal_;
    QPoint ownerStartPos_;
};

}  // namespace tillora
