#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tillora {

// The first sound of an announcement: "total", "receive" and "change" (any
// letter case) name 合计, 付款 and 找零; any other key names its own file.
std::string PromptSoundName(std::string_view key);

// The sound names of an announcement in playing order: the key's sound, then
// one name per character of the amount in Chinese money words (whole fen of
// the amount text, the rest dropped). A text that is not a number adds nothing.
std::vector<std::string> BuildSoundList(std::string_view key, std::string_view amount);

// The WAV file of a sound name: <program folder>/sound/<name>.wav.
std::string SoundFilePath(std::string_view name);

// True when the sound file exists (UTF-8 path on every platform).
bool SoundFileExists(const std::string& path);

}  // namespace tillora
