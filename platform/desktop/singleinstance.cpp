#include "platform/desktop/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QByteArray kActivate = QByteArrayLiteral("activate\n");
constexpr int kWaitMs = 1000;

// An exclusive lock on a file in the runtime folder, held while it lives
// or until `waitMs` have passed without getting it. The kernel lets go of
// it when the process ends, crash included, so no lock is ever stale; and
// unlike a lock file that records its owner, taking it writes nothing to
// disk (the runtime folder need not be in memory).
class ClaimLock {
public:
    ClaimLock(const QString& path, int waitMs)
        : m_fd(::open(QFile::encodeName(path).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        if (m_fd < 0) return;
        const QDeadlineTimer deadline(waitMs);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
               !deadline.hasExpired())
            ::usleep(5000);
    }
    ~ClaimLock() {
        if (m_fd >= 0) ::close(m_fd);
    }
    ClaimLock(const ClaimLock&) = delete;
    ClaimLock& operator=(const ClaimLock&) = delete;

private:
    int m_fd;
};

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
    // name another socket. The ".claim" file beside it needs no such room.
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

bool SingleInstance::claim() {
    if (m_server) return true;
    if (m_path.isEmpty()) return true; // nowhere to meet: this copy just runs

    // Two copies started at the same moment must not both find the socket
    // dead and both listen. The file stays; its name is not the ".lock" of
    // the lock files that earlier versions made, which would take this
    // empty one for a live lock of their own kind and wait for it.
    const ClaimLock lock(m_path + QStringLiteral(".claim"), 2 * kWaitMs);

    QLocalSocket other;
    other.connectToServer(m_path);
    if (other.waitForConnected(kWaitMs)) {
        other.write(kActivate);
        other.waitForBytesWritten(kWaitMs);
        other.disconnectFromServer();
        return false;
    }
    listen();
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
