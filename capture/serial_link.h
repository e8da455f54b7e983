#pragma once

#include <QByteArray>
#include <QObject>
#include <QThread>
#include <atomic>
#include <string>

namespace tillora {

class SerialLinkWorker;

// The program's serial port: opened by the name from the settings with the
// customer display's line (8 data bits, no parity, 1 stop bit, DTR and RTS
// on, XON/XOFF both ways, queues purged). Reading and writing run on a
// thread of its own; received chunks reach the owner's thread in arrival
// order. Writes never wait; the port stays open until Close, which lets the
// written bytes leave first.
class SerialLink : public QObject {
    Q_OBJECT

public:
    explicit SerialLink(QObject* parent = nullptr);
    ~SerialLink() override;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // "OK" or the failure text. `portName` is the configured name ("COM3",
    // "/dev/ttyUSB0"); the texts name it as configured.
    std::string Open(const std::string& portName, qint32 baudRate);
    // False again once the device has gone (unplugged, pair closed).
    bool IsOpen() const { return open_; }
    // Queued in call order; dropped when the port has gone.
    void Write(const QByteArray& bytes);
    void Close();

signals:
    // Each chunk as received less its NUL bytes, up to 4096 bytes; a chunk
    // ends at the first 5 ms pause in the stream.
    void ReceiveData(const QByteArray& chunk);

private:
    QThread thread_;
    SerialLinkWorker* worker_;
    std::atomic<bool> open_{false};
};

}  // namespace tillora
