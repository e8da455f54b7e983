#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace tillora {

// The kit's own images, painted in code (no image files), looked up by the
// resource names the windows use.

// Title bar buttons: "<Button><State>Md" with Button one of Min, Max, Restore,
// Close, More and State one of Normal, Hover, Down ("CloseHoverMd"). 48 x 48,
// transparent around the glyph so they sit on light and dark bars alike.
// A null pixmap for an unknown name.
QPixmap TitleButtonImage(const QString& name);
QStringList TitleButtonImageNames();  // all 15
inline constexpr int kTitleButtonSize = 48;

// 48 x 48 dialog icons.
QPixmap InfoIcon48();
QPixmap QuestionIcon48();

// Small marks of the button grid: selection (top left), book (top right),
// warning (top left).
QPixmap SelectionMarkImage();
QPixmap BookMarkImage();
QPixmap WarningMarkImage();

}  // namespace tillora
