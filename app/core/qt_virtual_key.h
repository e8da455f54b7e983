#pragma once

namespace tillora {

// The virtual-key code (platform/key_event.h) of a Qt key (Qt::Key), for
// the amount entry's keyboard table; `keypad` is Qt::KeypadModifier. 0 for
// keys the table does not name.
int VirtualKeyFromQtKey(int qtKey, bool keypad);

}  // namespace tillora
