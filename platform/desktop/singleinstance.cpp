#include "platform/desktop/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <sys/un.h>
#include <unistd.h>

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");
constexpr int kWaitMs = 1000;

QString socketPathFor(const QString& appId, const QString& folder) {
    // Qt falls back to a private 0700 folder of its own when XDG_RUNTIME_DIR
    // is not set, and answers nothing when the folder is not safely ours.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) return {};
    QString name = appId + QLatin1Char('-') + QString::number(getuid());
    if (!folder.isEmpty()) {
        // The same folder however it was spelt (a trailing slash, a link).
        const QFileInfo info(folder);
        const QString canonical = info.canonicalFilePath();
        const QByteArray digest = QCryptographicHash::hash(
            QFile::encodeName(canonical.isEmpty() ? info.absoluteFilePath() : canonical),
            QCryptographicHash::Sha256);
        name += QLatin1Char('-') + QString::fromLatin1(digest.left(8).toHex());
    }
    const QString path = runtime + QLatin1Char('/') + name;
    // A longer path cannot be a socket's address, and shortening it would
    // name another socket.
    if (QFile::encodeName(path).size() >= qsizetype(sizeof(sockaddr_un::sun_path))) return {};
    return path;
}

} // namespace

SingleInstance::SingleInstance(QString appId, QString folder, QObject* parent)
    : QObject(parent), m_path(socketPathFor(appId, folder)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::listen() {
    if (m_server) return true;
    if (m_path.isEmpty()) return false;
    // Only the copy that holds the lock listens, so a socket already there
    // was left by one that ended without cleaning up.
    QLocalServer::removeServer(m_path);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_path)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serve);
    return true;
}

bool SingleInstance::askToComeForward() {
    if (m_path.isEmpty()) return false;
    // The holder listens right after it takes the lock; a copy started a
    // moment after it may look before then.
    const QDeadlineTimer deadline(kWaitMs);
    while (true) {
        QLocalSocket other;
        other.connectToServer(m_path);
        if (other.waitForConnected(int(deadline.remainingTime()))) {
            other.write(kActivate);
            const bool sent = other.waitForBytesWritten(kWaitMs);
            other.disconnectFromServer();
            return sent;
        }
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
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
