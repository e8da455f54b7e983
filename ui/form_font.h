#pragma once

#include <QString>

class QWidget;

namespace tillora {

// Family of the platform's default user-interface font; "宋体" when the
// platform gives none.
QString GetSysFontName();

// Gives the face (resolved to an installed CJK-capable face, see
// widgets/ui_font.h) to the window's plain panels, labels, title bars, flat
// buttons, popup menus and data edits; other controls (button grids, image
// panels, check boxes) keep theirs. Sizes, colours and styles stay.
void ApplyFormFont(const QString& face, QWidget& window);

// The interface font of the running program (`FontName` of the settings
// record). Start-up sets it once it knows the face; the message dialogs read
// it. GetSysFontName() until set.
void SetInterfaceFontName(const QString& face);
QString InterfaceFontName();

}  // namespace tillora
