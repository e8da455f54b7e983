#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace tillora {

// Runs `act` on the next modal window once it is shown and active (keys and
// mnemonics reach only the active window), from inside its modal loop, the way
// a user would answer it. A window that `act` leaves open fails the test and
// is closed, so a broken answer never hangs the run.
inline void WhenModalShows(std::function<void(QWidget&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (QApplication::activeWindow() != modal) {
            QApplication::setActiveWindow(modal);
            return;
        }
        timer->stop();
        timer->deleteLater();
        act(*modal);
        QTimer::singleShot(3000, [guard = QPointer<QWidget>(modal)] {
            QWidget* window = guard.data();
            if (window == nullptr || !window->isVisible()) return;
            ADD_FAILURE() << "the modal window stayed open";
            if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->done(-1);
        });
    });
    timer->start();
}

// The widget that receives typed keys in `window`.
inline QWidget& KeyTarget(QWidget& window) {
    QWidget* focus = window.focusWidget();
    return focus ? *focus : window;
}

}  // namespace tillora
