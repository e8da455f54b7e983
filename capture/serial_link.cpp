/*
 * Forwards the owner's calls to a SerialLinkWorker living on thread_ and passes its chunks on as
 * ReceiveData. The worker sets open_ when a port opens and clears it on close or port failure,
 * while the owner's thread reads it, hence the atomic.
 */
#include "capture/serial_link.h"

#include "capture/serial_device_path.h"
#include "capture/serial_link_worker.h"

namespace tillora {

SerialLink::SerialLink(QObject* parent) : QObject(parent), worker_(new SerialLinkWorker(open_)) {
    worker_->moveToThread(&thread_);
    connect(worker_, &SerialLinkWorker::ChunkReceived, this, &SerialLink::ReceiveData);
}

SerialLink::~SerialLink() {
    if (thread_.isRunning()) {
        Close();
        // Back to this thread, so it can be deleted here once its thread ends.
        QMetaObject::invokeMethod(
            worker_, [this] { worker_->moveToThread(thread()); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    delete worker_;
}

std::string SerialLink::Open(const std::string& portName, qint32 baudRate) {
    if (open_) return "此串口(" + portName + ")已经打开";
    if (!thread_.isRunning()) {
        thread_.start();
        if (!thread_.isRunning()) return "无法创建读线程";
    }
    const QString device = QString::fromStdString(SerialDevicePath(portName));
    auto result = SerialLinkWorker::OpenResult::PortFailed;
    QMetaObject::invokeMethod(
        worker_, [&] { result = worker_->OpenPort(device, baudRate); },
        Qt::BlockingQueuedConnection);
    switch (result) {
        case SerialLinkWorker::OpenResult::Ok:
            return "OK";
        case SerialLinkWorker::OpenResult::QueuesFailed:
            return "初始化缓冲区出错";
        case SerialLinkWorker::OpenResult::PortFailed:
            break;
    }
    return "打开串口(" + portName + ")出错\r\n此串口不存在或被占用";
}

void SerialLink::Write(const QByteArray& bytes) {
    if (!thread_.isRunning()) return;
    // The bytes are captured by value, because the caller goes on before the worker writes them.
    QMetaObject::invokeMethod(worker_, [worker = worker_, bytes] { worker->WriteBytes(bytes); });
}

void SerialLink::Close() {
    if (!thread_.isRunning()) return;
    // Writes queued earlier are handled first, then ClosePort waits for them to leave: 960 bytes
    // at 9600 baud get 960 * 10 * 1000 / 9600 + 500 = 1500 ms, and the limit is 5000 ms. The
    // caller is blocked for that time.
    QMetaObject::invokeMethod(
        worker_, [this] { worker_->ClosePort(); }, Qt::BlockingQueuedConnection);
}

}  // namespace tillora
