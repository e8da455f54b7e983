#include "app/instance/instance_channel.h"

#include <QLocalServer>
#include <QLocalSocket>

#include "app/instance/instance_name.h"

namespace tillora {
namespace {

constexpr int kConnectWaitMs = 1000;
// A line longer than any command is not one.
constexpr qint64 kMaxCommandBytes = 256;

}  // namespace

QString InstanceChannelName(const QString& title) {
    return QString::fromStdString(SessionChannelName(title.toStdString()));
}

InstanceChannel::InstanceChannel(const QString& title, QObject* parent)
    : QObject(parent), name_(InstanceChannelName(title)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                while (client->canReadLine()) {
                    const QByteArray line = client->readLine(kMaxCommandBytes).trimmed();
                    if (!line.isEmpty()) emit MainCmd(QString::fromUtf8(line));
                }
                if (client->bytesAvailable() > kMaxCommandBytes) client->abort();
            });
        }
    });
}

bool InstanceChannel::Listen() {
    // Starts at the same moment would all find nobody listening; the lock
    // lets exactly one through.
    if (!lock_.TryLock(name_)) return false;
    // The lock's holder is the only listener: a name left behind is stale.
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
}

std::string SendMainCmd(const QString& title, const std::string& text) {
    QLocalSocket socket;
    socket.connectToServer(InstanceChannelName(title));
    if (!socket.waitForConnected(kConnectWaitMs)) {
        return "Tillora is not running (" + socket.errorString().toStdString() + ")";
    }
    socket.write(QByteArray::fromStdString(text) + '\n');
    if (!socket.waitForBytesWritten(kConnectWaitMs)) return socket.errorString().toStdString();
    socket.disconnectFromServer();
    return "OK";
}

}  // namespace tillora
