#pragma once

#include <QEventLoop>
#include <QMetaObject>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace tillora {

// Work whose wait the program's end cut short; it may still be running.
inline std::atomic<int> g_abandonedOffUiWork{0};

// True when some work was left running because the program ended during its
// wait: the process must then end without tearing down what it may still use.
inline bool OffUiWorkAbandoned() {
    return g_abandonedOffUiWork.load() > 0;
}

// Runs a blocking call (HTTP, TCP) on a worker thread while the calling UI
// thread keeps handling events, and returns its result (or rethrows its
// error) once it has ended. The caller keeps the order of its steps; the
// windows stay painted and responsive meanwhile.
//
// When the application quits during the wait, it returns nullopt at once and
// leaves the worker to finish on its own; its result is then dropped. The
// worker owns everything it touches, so it may outlive this call.
template <typename Work>
auto RunOffUiThread(Work work) -> std::optional<decltype(work())> {
    using Result = decltype(work());
    struct Shared {
        std::mutex mutex;
        QEventLoop* loop = nullptr;  // null once the caller stopped waiting
        bool done = false;
        std::optional<Result> result;
        std::exception_ptr error;
    };
    auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    shared->loop = &loop;
    std::thread worker([shared, work = std::move(work)]() mutable {
        std::optional<Result> result;
        std::exception_ptr error;
        try {
            result.emplace(work());
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
        shared->error = error;
        shared->done = true;
        if (shared->loop) {
            QMetaObject::invokeMethod(shared->loop, &QEventLoop::quit, Qt::QueuedConnection);
        }
    });
    // Ends with the worker, or at once when the application quits.
    loop.exec();
    {
        const std::lock_guard lock(shared->mutex);
        shared->loop = nullptr;
        if (!shared->done) {
            ++g_abandonedOffUiWork;
            worker.detach();
            return std::nullopt;
        }
    }
    worker.join();
    if (shared->error) std::rethrow_exception(shared->error);
    return std::move(shared->result);
}

}  // namespace tillora
