#include <windows.h>
// after windows.h, which it needs
#include <mmsystem.h>

#include <memory>
#include <string>

#include "encoding/wide_win.h"
#include "sound/wav_player.h"

namespace tillora {
namespace {

// The system's own synchronous WAV playback; SND_NODEFAULT keeps a missing
// or broken file silent instead of playing the default beep.
class WindowsWavPlayer final : public WavPlayer {
public:
    bool play(const std::string& path) override {
        return PlaySoundW(Utf8ToWide(path).c_str(), nullptr,
                          SND_FILENAME | SND_SYNC | SND_NODEFAULT) != FALSE;
    }
};

}  // namespace

std::unique_ptr<WavPlayer> CreateSystemWavPlayer() {
    return std::make_unique<WindowsWavPlayer>();
}

}  // namespace tillora
