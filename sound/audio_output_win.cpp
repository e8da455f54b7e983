#include <windows.h>
// after windows.h, which it needs
#include <mmsystem.h>

#include "sound/voice_readiness.h"

namespace tillora {

bool AudioOutputAvailable() {
    return waveOutGetNumDevs() > 0;
}

}  // namespace tillora
