#include "platform/win/message_thread_win.h"

#include <future>

namespace tillora::win {

std::string MessageThread::Start(std::function<std::string()> setUp,
                                 std::function<void(const MSG&)> onMessage,
                                 std::function<void()> tearDown) {
    Stop();
    std::promise<std::string> ready;
    auto answer = ready.get_future();
    thread_ = std::thread([this, &ready, setUp = std::move(setUp), onMessage = std::move(onMessage),
                           tearDown = std::move(tearDown)] {
        MSG msg;
        PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // creates the queue
        threadId_ = GetCurrentThreadId();  // read by Start only after `ready` is set
        std::string status = setUp();
        const bool running = status == "OK";
        ready.set_value(std::move(status));
        if (!running) return;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) onMessage(msg);
        tearDown();
    });
    std::string status = answer.get();
    if (status != "OK") {
        thread_.join();
        threadId_ = 0;
    }
    return status;
}

void MessageThread::Stop() {
    if (!thread_.joinable()) return;
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
    threadId_ = 0;
}

}  // namespace tillora::win
