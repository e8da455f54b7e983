#pragma once

#include <X11/X.h>

namespace tillora::x11 {

// Virtual-key code (platform/key_event.h) of a key whose first two levels
// carry these keysyms; 0 for keys without one. Keypad digits count as keypad
// digits whether NumLock is on or not; a digit on the shifted level (as on
// French layouts) still counts as a main-row digit.
int VirtualKeyFromKeysyms(KeySym level0, KeySym level1);

// The keysym that stands for a virtual-key code; NoSymbol when none does.
KeySym KeysymFromVirtualKey(int virtualKey);

}  // namespace tillora::x11
