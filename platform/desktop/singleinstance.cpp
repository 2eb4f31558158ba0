#include "platform/desktop/singleinstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");
constexpr int kWaitMs = 1000;
} // namespace

SingleInstance::SingleInstance(QString appId, QObject* parent)
    : QObject(parent), m_appId(std::move(appId)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim() {
    if (m_server) return true;
    // Qt falls back to a private 0700 folder of its own when XDG_RUNTIME_DIR
    // is not set, and answers nothing when the folder is not safely ours.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) return true; // nowhere safe to meet: this copy just runs
    m_path = folder + QLatin1Char('/') + m_appId + QLatin1Char('-') + QString::number(getuid());

    // Two copies started at the same moment must not both find the socket
    // dead and both listen; QLockFile sees through a lock left by a crash.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.tryLock(2 * kWaitMs);

    QLocalSocket other;
    other.connectToServer(m_path);
    if (other.waitForConnected(kWaitMs)) {
        other.write(kActivate);
        other.waitForBytesWritten(kWaitMs);
        other.disconnectFromServer();
        return false;
    }

    // Nobody answers: whatever socket is there was left by a copy that ended
    // without cleaning up.
    QLocalServer::removeServer(m_path);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_path)) {
        delete server;
        return true;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serve);
    return true;
}

void SingleInstance::serve() {
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        auto read = [this, peer] {
            while (peer->canReadLine()) {
                if (peer->readLine() == kActivate) Q_EMIT activationRequested();
            }
        };
        connect(peer, &QLocalSocket::readyRead, this, read);
        read();
    }
}
