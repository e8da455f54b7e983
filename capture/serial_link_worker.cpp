#include "capture/serial_link_worker.h"

#include <QDeadlineTimer>
#include <algorithm>

#include "capture/serial_line.h"

namespace tillora {
namespace {

constexpr qint64 kDrainSlackMs = 500;
constexpr qint64 kDrainLimitMs = 5000;

// Time the bytes need on the line (10 bit times each), plus slack.
qint64 DrainTimeMs(qint64 bytes, qint32 baudRate) {
    const qint64 lineMs = baudRate > 0 ? bytes * 10 * 1000 / baudRate : 0;
    return std::min(lineMs + kDrainSlackMs, kDrainLimitMs);
}

}  // namespace

SerialLinkWorker::SerialLinkWorker(std::atomic<bool>& open)
    : port_(this), interval_(this), open_(open) {
    interval_.setSingleShot(true);
    interval_.setTimerType(Qt::PreciseTimer);
    interval_.setInterval(kReadIntervalMs);
    connect(&interval_, &QTimer::timeout, this, &SerialLinkWorker::DeliverPending);
    connect(&port_, &QSerialPort::readyRead, this, &SerialLinkWorker::ReadArrived);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialLinkWorker::PortFailed);
}

SerialLinkWorker::OpenResult SerialLinkWorker::OpenPort(const QString& device, qint32 baudRate) {
    if (device.isEmpty()) return OpenResult::PortFailed;
    port_.setPortName(device);
    if (!port_.open(QIODevice::ReadWrite)) return OpenResult::PortFailed;
    const bool lineSet =
        port_.setBaudRate(baudRate) && port_.setDataBits(QSerialPort::Data8) &&
        port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
        port_.setFlowControl(QSerialPort::SoftwareControl) && ApplyDisplayFlowControl(port_);
    if (!lineSet) {
        port_.close();
        return OpenResult::PortFailed;
    }
    // Pty pairs and some adapters have no modem lines; the display does not need them.
    port_.setDataTerminalReady(true);
    port_.setRequestToSend(true);
    if (!SizeDriverQueues(port_) || !port_.clear()) {
        port_.close();
        return OpenResult::QueuesFailed;
    }
    port_.clearError();
    pending_.clear();
    open_ = true;
    return OpenResult::Ok;
}

void SerialLinkWorker::WriteBytes(const QByteArray& bytes) {
    if (port_.isOpen()) port_.write(bytes);
}

void SerialLinkWorker::ClosePort() {
    DeliverPending();
    if (port_.isOpen()) {
        const QDeadlineTimer deadline(DrainTimeMs(port_.bytesToWrite(), port_.baudRate()));
        while (port_.bytesToWrite() > 0 && !deadline.hasExpired()) {
            if (!port_.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) break;
        }
        port_.close();
    }
    open_ = false;
}

void SerialLinkWorker::ReadArrived() {
    QByteArray bytes = port_.readAll();
    // The display language has no NUL; Windows drivers drop them, Linux ones do not.
    bytes.removeIf([](char c) { return c == '\0'; });
    pending_ += bytes;
    while (pending_.size() >= kChunkBytes) {
        emit ChunkReceived(pending_.first(kChunkBytes));
        pending_.remove(0, kChunkBytes);
    }
    if (!pending_.isEmpty()) interval_.start();
}

void SerialLinkWorker::DeliverPending() {
    interval_.stop();
    if (pending_.isEmpty()) return;
    emit ChunkReceived(pending_);
    pending_.clear();
}

// A port that fails to read or write is gone (unplugged, the other end of a
// pair closed): it is closed so that it can be opened again.
void SerialLinkWorker::PortFailed(QSerialPort::SerialPortError error) {
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError &&
        error != QSerialPort::WriteError) {
        return;
    }
    if (!port_.isOpen()) return;
    DeliverPending();
    port_.close();
    open_ = false;
}

}  // namespace tillora
