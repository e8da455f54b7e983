#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

namespace tillora::win {

// A thread with its own message queue. Hooks and hot keys registered on it
// deliver their messages there, away from the user-interface thread.
class MessageThread {
public:
    MessageThread() = default;
    ~MessageThread() { Stop(); }
    MessageThread(const MessageThread&) = delete;
    MessageThread& operator=(const MessageThread&) = delete;

    // Runs `setUp` on the new thread; its status ("OK" or the reason) is the
    // answer. On "OK" the thread passes each message to `onMessage` until
    // Stop(), then runs `tearDown` there.
    std::string Start(std::function<std::string()> setUp, std::function<void(const MSG&)> onMessage,
                      std::function<void()> tearDown);
    void Stop();
    bool IsRunning() const { return thread_.joinable(); }

private:
    std::thread thread_;
    DWORD threadId_ = 0;
};

}  // namespace tillora::win
