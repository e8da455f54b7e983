/*
 * Speaks amounts in the background, one thread per announcement. StartSound flags the earlier
 * prompts to stop, parks them in stopped_ and starts a new one at once. All prompts of one player
 * share a lock around each file, so the new voice waits until the old one's current file has
 * ended. Parked prompts are destroyed, and their threads joined, when found finished or when the
 * player ends.
 */
#include "sound/voice_player.h"

#include <algorithm>

#include "sound/sound_list.h"

namespace tillora {
namespace {

std::string NextThreadId() {
    static std::atomic<unsigned long long> counter{0};
    return std::to_string(++counter);
}

}  // namespace

VoicePrompt::VoicePrompt(std::shared_ptr<WavPlayer> player, std::shared_ptr<std::mutex> outputLock)
    : player_(std::move(player)), outputLock_(std::move(outputLock)), id_(NextThreadId()) {}

VoicePrompt::~VoicePrompt() {
    Terminate();
    WaitFor();
}

void VoicePrompt::SetPrompt(std::string amount, std::string key) {
    amount_ = std::move(amount);
    key_ = std::move(key);
}

void VoicePrompt::Start() {
    // A thread that was started stays joinable until joined, so a second Start does not overwrite
    // it, which would terminate the program. The new thread reads the prompt without a lock, so
    // SetPrompt must come first.
    if (!thread_.joinable()) thread_ = std::thread([this] { Execute(); });
}

void VoicePrompt::WaitFor() {
    if (thread_.joinable()) thread_.join();
}

std::vector<std::string> VoicePrompt::BuildSoundList() const {
    return tillora::BuildSoundList(key_, amount_);
}

void VoicePrompt::Execute() {
    for (const std::string& name : BuildSoundList()) {
        if (stop_) break;
        const std::string path = SoundFilePath(name);
        // A missing file is skipped and the rest of the amount is still spoken.
        if (!SoundFileExists(path)) continue;
        const std::lock_guard<std::mutex> output(*outputLock_);
        if (stop_) break;  // stopped while an earlier announcement finished its file
        player_->play(path);
    }
    // Set as the last step, so joining a prompt seen as finished takes practically no time.
    finished_ = true;
}

VoicePlayer::VoicePlayer(std::shared_ptr<WavPlayer> player) : player_(std::move(player)) {}

VoicePlayer::~VoicePlayer() {
    StopAllSounds();
    stopped_.clear();  // each waits for its thread
}

void VoicePlayer::StopAllSounds() {
    while (!sounds_.empty()) {
        std::unique_ptr<VoicePrompt> sound = std::move(sounds_.back().second);
        sounds_.pop_back();
        sound->Terminate();
        stopped_.push_back(std::move(sound));
    }
    ReleaseFinished();
}

void VoicePlayer::StartSound(const std::string& amount, const std::string& key) {
    StopAllSounds();
    auto sound = std::make_unique<VoicePrompt>(player_, outputLock_);
    sound->SetPrompt(amount, key);
    // Taken before the pointer is moved into the list; the prompt itself stays where it is, so the
    // reference remains valid.
    VoicePrompt& started = *sound;
    sounds_.emplace_back(sound->Id(), std::move(sound));
    started.Start();
}

std::vector<std::string> VoicePlayer::ActiveSoundIds() const {
    std::vector<std::string> ids;
    for (const auto& entry : sounds_) ids.push_back(entry.first);
    return ids;
}

// Ended threads are joined at once (no wait); the others stay until a later
// call or the announcer's end.
void VoicePlayer::ReleaseFinished() {
    std::erase_if(stopped_, [](const std::unique_ptr<VoicePrompt>& s) { return s->Finished(); });
}

void PlayPromptSound(const std::string& amount, const std::string& key) {
    static VoicePlayer announcer(CreateSystemWavPlayer());
    announcer.StartSound(amount, key);
}

}  // namespace tillora
