#include "platform/desktop/singleinstance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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
