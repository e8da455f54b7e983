#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <utility>

namespace tillora {

// Runs `work` on a thread of its own and then `done` with its result on the
// thread of `receiver` (queued), so a window stays responsive while a pay
// request or a wait blocks. The work must not touch widgets. An exception
// never leaves the thread (it would end the program): `done` then gets
// `onError`.
template <typename Result>
void RunOffUiThread(QObject* receiver, std::function<Result()> work,
                    std::function<void(Result)> done, Result onError = Result()) {
    auto result = std::make_shared<Result>();
    QThread* thread = QThread::create([result, work = std::move(work), onError] {
        try {
            *result = work();
        } catch (...) {
            *result = onError;
        }
    });
    QObject::connect(thread, &QThread::finished, receiver,
                     [result, done = std::move(done)] { done(std::move(*result)); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

}  // namespace tillora
