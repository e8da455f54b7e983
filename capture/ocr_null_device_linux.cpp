/*
 * Names the Linux null device, which discards whatever is written.
 */
#include "capture/ocr_null_device.h"

namespace tillora {

const char* NullDevicePath() {
    return "/dev/null";
}

}  // namespace tillora
