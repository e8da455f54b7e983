/*
 * Plays a WAV file through PulseAudio and blocks until it has been heard. The file is opened
 * before the stream because its header supplies the channel count and sample rate. Smart pointers
 * hold both handles, so every return path closes them.
 */
#include <pulse/error.h>
#include <pulse/simple.h>
#include <sndfile.h>

#include <memory>
#include <vector>

#include "sound/wav_player.h"

namespace tillora {
namespace {

struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
struct PulseCloser {
    void operator()(pa_simple* stream) const { pa_simple_free(stream); }
};

// Reads the file with libsndfile (any WAV encoding) and writes it as 16-bit
// samples to a PulseAudio playback stream, draining it before returning.
class PulseWavPlayer final : public WavPlayer {
public:
    bool play(const std::string& path) override {
        SF_INFO info{};
        std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
        // The upper bound also keeps the channel count within the uint8_t it is cast to below.
        if (!file || info.channels <= 0 || info.channels > static_cast<int>(PA_CHANNELS_MAX) ||
            info.samplerate <= 0) {
            return false;
        }
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_S16NE;
        spec.channels = static_cast<uint8_t>(info.channels);
        spec.rate = static_cast<uint32_t>(info.samplerate);
        int error = 0;
        std::unique_ptr<pa_simple, PulseCloser> stream(
            pa_simple_new(nullptr, "Tillora", PA_STREAM_PLAYBACK, nullptr, "voice prompt", &spec,
                          nullptr, nullptr, &error));
        if (!stream) return false;

        constexpr sf_count_t kFramesPerChunk = 4096;
        // A frame holds one sample per channel, so a stereo file needs 4096 * 2 = 8192 shorts for
        // a full chunk.
        std::vector<short> samples(static_cast<std::size_t>(kFramesPerChunk * info.channels));
        for (;;) {
            const sf_count_t frames = sf_readf_short(file.get(), samples.data(), kFramesPerChunk);
            if (frames <= 0) break;
            const auto bytes = static_cast<std::size_t>(frames * info.channels) * sizeof(short);
            if (pa_simple_write(stream.get(), samples.data(), bytes, &error) < 0) return false;
        }
        // Writing only fills the stream's buffer; freeing it without this drain would cut off the
        // end of the sound.
        return pa_simple_drain(stream.get(), &error) >= 0;
    }
};

}  // namespace

std::unique_ptr<WavPlayer> CreateSystemWavPlayer() {
    return std::make_unique<PulseWavPlayer>();
}

}  // namespace tillora
