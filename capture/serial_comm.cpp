/*
 * Runs a serial port on a thread of its own. Open and Close hand the work to the worker and wait
 * for it, Write only queues it, and received chunks come back through a signal connection. The
 * thread starts with the first Open and runs on until the destructor, so a later Open finds it
 * ready.
 */
#include "capture/serial_comm.h"

#include "capture/serial_comm_worker.h"
#include "capture/serial_device_path.h"

namespace tillora {

TComm::TComm(QObject* parent) : QObject(parent), worker_(new SerialCommWorker(open_)) {
    worker_->moveToThread(&thread_);
    connect(worker_, &SerialCommWorker::ChunkReceived, this, &TComm::ReceiveData);
}

TComm::~TComm() {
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

std::string TComm::Open(const std::string& portName, qint32 baudRate) {
    if (open_) return "此串口(" + portName + ")已经打开";
    if (!thread_.isRunning()) {
        thread_.start();
        if (!thread_.isRunning()) return "无法创建读线程";
    }
    const QString device = QString::fromStdString(SerialDevicePath(portName));
    auto result = SerialCommWorker::OpenResult::PortFailed;
    // Waiting for the call to end is what lets the lambda use the local result and device by
    // reference.
    QMetaObject::invokeMethod(
        worker_, [&] { result = worker_->OpenPort(device, baudRate); },
        Qt::BlockingQueuedConnection);
    switch (result) {
        case SerialCommWorker::OpenResult::Ok:
            return "OK";
        case SerialCommWorker::OpenResult::QueuesFailed:
            return "初始化缓冲区出错";
        case SerialCommWorker::OpenResult::PortFailed:
            break;
    }
    return "打开串口(" + portName + ")出错\r\n此串口不存在或被占用";
}

void TComm::Write(const QByteArray& bytes) {
    if (!thread_.isRunning()) return;
    QMetaObject::invokeMethod(worker_, [worker = worker_, bytes] { worker->WriteBytes(bytes); });
}

void TComm::Close() {
    // Without a running event loop on the worker's thread the blocking call would never return.
    if (!thread_.isRunning()) return;
    QMetaObject::invokeMethod(
        worker_, [this] { worker_->ClosePort(); }, Qt::BlockingQueuedConnection);
}

}  // namespace tillora
