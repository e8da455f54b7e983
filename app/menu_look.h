#pragma once

namespace tillora {

class PopupMenu;

// The colours of the main and floating windows' menus. The menu's own
// defaults draw white text on white; these keep every item readable.
void ApplyMainMenuLook(PopupMenu& menu);

}  // namespace tillora
