#pragma once

#include <QString>

namespace tillora {

// The receipt's font family: "宋体" where it is installed, else a Chinese
// font of this system: first one whose Latin characters are exactly half as
// wide as its Chinese ones, as in 宋体, so that the column counts and the
// blank-padded centring of the receipt lines stay true.
QString ReceiptFontFamily();

}  // namespace tillora
