#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sound/wav_player.h"

namespace tillora {

// One voice announcement on its own thread: the key's sound, then the amount
// in money words, one file after another. Created suspended: set the prompt,
// then Start. The stop flag is checked before each file; a stopped
// announcement ends after the file it is playing.
class VoicePrompt {
public:
    // `outputLock` is shared by all announcements of one announcer so that
    // only one of them plays a file at a time.
    VoicePrompt(std::shared_ptr<WavPlayer> player, std::shared_ptr<std::mutex> outputLock);
    ~VoicePrompt();  // stops the thread and waits for it
    VoicePrompt(const VoicePrompt&) = delete;
    VoicePrompt& operator=(const VoicePrompt&) = delete;

    void SetPrompt(std::string amount, std::string key);
    void Start();
    void Terminate() { stop_ = true; }
    bool Finished() const { return finished_; }
    void WaitFor();
    // The thread's id as decimal text (unique within the process).
    const std::string& Id() const { return id_; }

    std::vector<std::string> BuildSoundList() const;

private:
    void Execute();

    std::atomic<bool> stop_{false};
    std::string amount_;
    std::string key_;
    std::shared_ptr<WavPlayer> player_;
    std::shared_ptr<std::mutex> outputLock_;
    std::atomic<bool> finished_{false};
    std::string id_;
    std::thread thread_;
};

// The announcer: starts one announcement per prompt after stopping the
// earlier ones. Used from one thread (the UI thread) only.
class VoicePlayer {
public:
    explicit VoicePlayer(std::shared_ptr<WavPlayer> player);
    ~VoicePlayer();  // stops every announcement; waits for the file playing
    VoicePlayer(const VoicePlayer&) = delete;
    VoicePlayer& operator=(const VoicePlayer&) = delete;

    // Sets every listed announcement's stop flag, last to first, and drops it
    // from the list without waiting for it.
    void StopAllSounds();
    // StopAllSounds, then a new announcement of the amount and key.
    void StartSound(const std::string& amount, const std::string& key);
    // Ids of the announcements started and not yet stopped, in start order.
    std::vector<std::string> ActiveSoundIds() const;

private:
    void ReleaseFinished();

    std::shared_ptr<WavPlayer> player_;
    std::shared_ptr<std::mutex> outputLock_ = std::make_shared<std::mutex>();
    std::vector<std::pair<std::string, std::unique_ptr<VoicePrompt>>> sounds_;
    std::vector<std::unique_ptr<VoicePrompt>> stopped_;  // still ending
};

// Announces the amount with the key's sound first ("wxPay", "aliPay", "total",
// ...), on the system's player. Returns at once; call from the UI thread.
void PlayPromptSound(const std::string& amount, const std::string& key);

}  // namespace tillora
