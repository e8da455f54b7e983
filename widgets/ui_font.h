#pragma once

#include <QFont>
#include <QString>

namespace tillora {

// The one place that turns a face name from the settings or a window's design
// ("微软雅黑", "宋体", "MS Sans Serif", ...) into a family that is installed and
// draws Chinese. An installed face is kept; a missing one falls back to the
// first installed CJK face, because fontconfig's own silent substitution
// reports a Latin face to Qt and Chinese text then shows as boxes.
QString ResolveFontFamily(const QString& wanted);

// Installed face that draws Simplified Chinese, by preference order; empty
// when the machine has none.
QString InstalledCjkFamily();

// A font of the resolved family with a size in pixels (the windows give
// their text sizes in pixels).
QFont UiFont(const QString& family, int pixelSize, bool bold = false);

}  // namespace tillora
