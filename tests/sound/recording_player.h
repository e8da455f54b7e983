#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "sound/wav_player.h"

namespace tillora::test {

// A WAV player that records the files it is asked to play. While held, each
// play blocks until Release, so a test can act while a file "plays".
class RecordingPlayer final : public WavPlayer {
public:
    bool play(const std::string& path) override {
        std::unique_lock<std::mutex> lock(mutex_);
        played_.push_back(path);
        changed_.notify_all();
        changed_.wait(lock, [this] { return !held_; });
        return true;
    }

    void Hold() {
        const std::lock_guard<std::mutex> lock(mutex_);
        held_ = true;
    }
    void Release() {
        const std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    // Waits until `count` plays have started, or 10 s; false when they have not.
    bool WaitForPlays(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return played_.size() >= count; });
    }
    std::vector<std::string> Played() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return played_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> played_;
    bool held_ = false;
};

}  // namespace tillora::test
