#include "app/menu_look.h"

#include "widgets/bgr_color.h"
#include "widgets/popup_menu.h"

namespace tillora {

void ApplyMainMenuLook(PopupMenu& menu) {
    const QColor text = BgrColor(4013373);  // the keypad's dark grey
    menu.SetColor(Qt::white);
    menu.SetFontColor(text);
    menu.SetSelectedColor(BgrColor(16764778));  // the keypad's light blue
    menu.SetSelectedBorderColor(BgrColor(16758613));
    menu.SetSelectedFontColor(text);
}

}  // namespace tillora
