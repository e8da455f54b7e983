#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <atomic>

namespace tillora {

// The port of one SerialLink, living on the SerialLink's own thread: reads, cuts the
// stream into chunks, writes in call order, drains before closing. Every
// method runs on that thread.
class SerialLinkWorker : public QObject {
    Q_OBJECT

public:
    enum class OpenResult { Ok, PortFailed, QueuesFailed };

    // A chunk ends at the first pause this long in the stream, or at
    // kChunkBytes.
    static constexpr int kReadIntervalMs = 5;
    static constexpr qsizetype kChunkBytes = 4096;

    // `open` mirrors whether the port is open, for the owner's thread.
    explicit SerialLinkWorker(std::atomic<bool>& open);

    OpenResult OpenPort(const QString& device, qint32 baudRate);
    // Bytes for a port that has been lost are dropped; the owner reopens.
    void WriteBytes(const QByteArray& bytes);
    // Hands on what was read, lets written bytes leave (bounded by their
    // time on the line), then closes.
    void ClosePort();

signals:
    // NUL bytes removed; at most kChunkBytes; in arrival order.
    void ChunkReceived(const QByteArray& chunk);

private:
    void ReadArrived();
    void DeliverPending();
    void PortFailed(QSerialPort::SerialPortError error);

    QSerialPort port_;
    QTimer interval_;
    QByteArray pending_;
    std::atomic<bool>& open_;
};

}  // namespace tillora
