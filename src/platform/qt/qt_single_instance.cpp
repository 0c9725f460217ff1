#include "qt_single_instance.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QString>
#include <unistd.h>

#include "platform/instance_name.h"

namespace ui::qt {

namespace {

constexpr char kWakeRequest[] = "wake\n";
constexpr char kWakeAnswer[] = "awake\n";
// A running copy answers at once; these only bound a start against a copy that hangs.
constexpr int kConnectTimeoutMs = 1000;
constexpr int kAnswerTimeoutMs = 2000;
constexpr int kLockTimeoutMs = 3000;

QString SocketPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Without a runtime folder the shared temporary folder serves; the name carries the user.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::tempPath();
    const std::string name =
        SingleInstanceName(std::to_string(::getuid()), qEnvironmentVariable("DISPLAY").toStdString());
    return folder + QLatin1Char('/') + QString::fromStdString(name);
}

// Wakes the copy listening at path; false when none answers the connection.
bool WakeRunningCopy(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    socket.write(kWakeRequest);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    // The answer says the windows have been asked back; a copy too busy to answer still runs.
    socket.waitForReadyRead(kAnswerTimeoutMs);
    return true;
}

}  // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Claim(std::function<void()> onWake) {
    const QString path = SocketPath();
    // Whether or not the lock is had in time, the start goes on: nothing may keep the ruler from running.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.tryLock(kLockTimeoutMs);
    if (WakeRunningCopy(path)) return false;

    onWake_ = std::move(onWake);
    QLocalServer::removeServer(path);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer* server = server_.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
        while (QLocalSocket* caller = server->nextPendingConnection()) {
            QObject::connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            QObject::connect(caller, &QLocalSocket::readyRead, caller, [this, caller] {
                if (!caller->readAll().contains(kWakeRequest)) return;
                caller->write(kWakeAnswer);
                caller->flush();
                caller->disconnectFromServer();
                if (onWake_) onWake_();
            });
        }
    });
    // A copy that cannot listen still runs; it only cannot be woken.
    server_->listen(path);
    return true;
}

}  // namespace ui::qt
