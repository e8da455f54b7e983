#include <mmsystem.h>
#include <windows.h>

#include <memory>
#include <string>

#include "sound/wav_player.h"

namespace tillora {
namespace {

std::wstring WidePath(const std::string& utf8) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
    return wide;
}

// The system's own synchronous WAV playback; SND_NODEFAULT keeps a missing
// or broken file silent instead of playing the default beep.
class WindowsWavPlayer final : public WavPlayer {
public:
    bool play(const std::string& path) override {
        return PlaySoundW(WidePath(path).c_str(), nullptr,
                          SND_FILENAME | SND_SYNC | SND_NODEFAULT) != FALSE;
    }
};

}  // namespace

std::unique_ptr<WavPlayer> CreateSystemWavPlayer() {
    return std::make_unique<WindowsWavPlayer>();
}

}  // namespace tillora
