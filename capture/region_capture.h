#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace tillora {

// What the settings window's "区域截取" gets back: the region the cashier
// picked on a frozen screen and a trial reading of the amount in it.
struct RegionCapture {
    bool Picked = false;  // false: the cashier cancelled with ESC
    QString Region;       // "x,y,w,h", as the OCR region setting stores it
    QString Amount;       // the trial reading, "0.00" when nothing was read
    QString Status;       // "OK" or the recogniser's message
    QImage Image;         // the selection, as shown in the preview
};

// Shows the region picker over the primary screen, then reads the picked
// region once with the same recognition the OCR timer uses.
RegionCapture PickRegionAndRead(QWidget* parent, const QString& appDir);

}  // namespace tillora
