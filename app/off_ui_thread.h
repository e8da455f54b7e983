#pragma once

#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

namespace tillora {

// Runs a blocking call (HTTP, TCP) on a worker thread while the calling UI
// thread keeps handling events, and returns its result (or rethrows its
// error) once it has ended. The caller keeps the order of its steps; the
// windows stay painted and responsive meanwhile.
template <typename Work>
auto RunOffUiThread(Work work) -> decltype(work()) {
    using Result = decltype(work());
    QEventLoop loop;
    std::optional<Result> result;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            result.emplace(work());
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

}  // namespace tillora
