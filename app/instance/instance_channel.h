#pragma once

#include <QObject>
#include <QString>
#include <string>

#include "app/instance/instance_lock.h"

class QLocalServer;

namespace tillora {

// The application title: key of the one-instance guard and of the channel.
inline constexpr char kAppTitle[] = "TilloraV1";
// Texts other programs may send to the main window (compared without case).
inline constexpr char kMainCmdMinimise[] = "Fm_minsize";
inline constexpr char kMainCmdRestore[] = "Fm_restore";

// Local socket name of `title` for the current user session (the session's
// runtime folder on Linux, the session id and user on Windows).
QString InstanceChannelName(const QString& title);

// The running instance's end of the channel: while it listens, a second start
// finds it, and one-line texts sent to it arrive as MainCmd.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    explicit InstanceChannel(const QString& title, QObject* parent = nullptr);

    // Takes the name; false when another instance holds it already (or is
    // starting up at this very moment).
    bool Listen();

signals:
    void MainCmd(QString text);

private:
    QString name_;
    InstanceLock lock_;
    QLocalServer* server_;
};

// Sends one text to the running instance of `title`: "OK", or why not.
std::string SendMainCmd(const QString& title, const std::string& text);

}  // namespace tillora
