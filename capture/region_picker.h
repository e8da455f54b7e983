#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QString>

class QFrame;
class QLabel;

namespace tillora {

// The region picker: a frameless window over the whole primary screen
// showing a frozen snapshot of it 1:1 (so picture and screen coordinates
// agree), a crosshair in place of the mouse cursor, the rubber band while
// the mouse is dragged, and a box with the instructions, the corners and a
// 1:1 preview that jumps to the opposite corner when the mouse comes near.
// A drag from the top-left to the bottom-right corner of at least 10 × 10
// pixels saves the selection to OutFile (24-bit BMP) and ends with Accepted;
// ESC ends with Rejected and writes nothing.
class RegionPicker : public QDialog {
public:
    static constexpr int kPanelWidth = 225;
    static constexpr int kPanelHeight = 217;
    static constexpr int kPreviewHeight = 169;

    explicit RegionPicker(const QImage& snapshot, QWidget* parent = nullptr);

    // "x1,y1,w,h" of the saved selection, as the OCR region setting holds it.
    QString RegionText() const;

    QString OutFile;
    QImage SnapBitmap;  // the whole screen, at the screen's pixel ratio
    bool Dragging = false;
    // In screen pixels.
    QPoint StartPt;
    QPoint EndPt;
    QPoint CrossPt;

    QWidget* Image1;
    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* beginX;
    QLabel* beginY;
    QLabel* df;
    QLabel* endX;
    QLabel* endY;
    QWidget* PaintBox;

    // The picture of Image1 and PaintBox as they are to be painted.
    void PaintImage(QWidget& target) const;
    void PaintPreview(QWidget& target) const;

    void Image1MouseDown(const QPoint& at);
    void Image1MouseMove(const QPoint& at);
    void Image1MouseUp();
    void Panel1MouseMove();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ResetPicker();
    void CopyPickedArea();
    void MovePanelToOppositeCorner();
};

}  // namespace tillora
