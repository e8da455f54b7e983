#include <pulse/simple.h>

#include "sound/voice_readiness.h"

namespace tillora {

// The sound server accepts a playback stream: announcements can be heard
// (as far as a program can tell).
bool AudioOutputAvailable() {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16NE;
    spec.channels = 1;
    spec.rate = 22050;
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "Tillora", PA_STREAM_PLAYBACK, nullptr,
                                      "output check", &spec, nullptr, nullptr, &error);
    if (!stream) return false;
    pa_simple_free(stream);
    return true;
}

}  // namespace tillora
