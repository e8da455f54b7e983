#include <mmsystem.h>
#include <windows.h>

#include "sound/voice_readiness.h"

namespace tillora {

bool AudioOutputAvailable() {
    return waveOutGetNumDevs() > 0;
}

}  // namespace tillora
