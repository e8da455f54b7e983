#pragma once

#include <memory>
#include <string>

namespace tillora {

// Plays one WAV file synchronously: returns when the file has been played to
// the end. False when the file could not be read or played; callers that
// announce prompts ignore it (playback errors are not reported).
class WavPlayer {
public:
    virtual ~WavPlayer() = default;
    virtual bool play(const std::string& path) = 0;
};

// The system's player: PulseAudio on Linux, the Windows sound API on Windows.
std::unique_ptr<WavPlayer> CreateSystemWavPlayer();

}  // namespace tillora
