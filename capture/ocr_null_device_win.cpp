/*
 * Names the Windows null device, which needs no folder path.
 */
#include "capture/ocr_null_device.h"

namespace tillora {

const char* NullDevicePath() {
    return "NUL";
}

}  // namespace tillora
