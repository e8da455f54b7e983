#pragma once

#include <QString>

namespace tillora {

// The receipt's font family: "宋体" where it is installed, else a Chinese
// font of this system (a monospaced one first, so that the blank-padded
// centring of the receipt lines stays true).
QString ReceiptFontFamily();

}  // namespace tillora
