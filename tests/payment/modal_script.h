#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "payment/payment_check_dialog.h"

namespace tillora::test {

// Answers the modal windows of a payment the way a cashier would: `act` runs
// once each time a window becomes the active modal one, and again for the
// payment-check dialog whenever one of its requests has come back. A
// watchdog ends every modal dialog if the script got stuck.
class ModalScript : public QObject {
public:
    explicit ModalScript(std::function<void(QWidget&)> act) : act_(std::move(act)) {
        connect(&poll_, &QTimer::timeout, this, &ModalScript::Poll);
        poll_.start(5);
        watchdog_.setSingleShot(true);
        connect(&watchdog_, &QTimer::timeout, this, [this] {
            stuck = true;
            while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->done(0);
                QApplication::processEvents();
            }
        });
        watchdog_.start(60000);
    }

    bool stuck = false;

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        auto* check = qobject_cast<PaymentCheckDialog*>(modal);
        if (check) {
            if (check != watched_) {
                watched_ = check;
                connect(check, &PaymentCheckDialog::RequestFinished, this,
                        [this] { again_ = true; });
            }
            if (check->IsRequestRunning()) return;
        }
        if (modal == last_ && !(check && again_)) return;
        last_ = modal;
        again_ = false;
        // Outside the timer's own event: an action that opens a nested modal
        // loop must not stop the polling.
        QPointer<QWidget> target = modal;
        QMetaObject::invokeMethod(
            this,
            [this, target] {
                if (target) act_(*target);
            },
            Qt::QueuedConnection);
    }

    std::function<void(QWidget&)> act_;
    QTimer poll_;
    QTimer watchdog_;
    QPointer<QWidget> last_;
    QPointer<PaymentCheckDialog> watched_;
    bool again_ = false;
};

}  // namespace tillora::test
