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
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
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

SingleInstance::Role SingleInstance::start(SingleWriter& writer) {
    using namespace std::chrono_literals;
    const SingleWriter::Claim claim = writer.claim();
    switch (claim) {
    case SingleWriter::Claim::Held:
    case SingleWriter::Claim::NotYet:
        // An older copy that answers stays: the lock file was removed or
        // replaced under it, or it keeps the book in memory as this one
        // would. Either way this one would be a second window on one book.
        if (askToComeForward(0ms)) return Role::HandedOver;
        // One that started at the same moment may have listened since.
        if (!listen() && answered() && askToComeForward(0ms)) return Role::HandedOver;
        return claim == SingleWriter::Claim::Held ? Role::Writer : Role::FromMemory;
    case SingleWriter::Claim::HeldElsewhere:
        return askToComeForward() ? Role::HandedOver : Role::Unreached;
    case SingleWriter::Claim::Unguarded:
        // An older copy that runs without the lock may still answer.
        return askToComeForward() ? Role::HandedOver : Role::Refused;
    }
    return Role::Refused;
}

bool SingleInstance::answered() const {
    const QByteArray name = QFile::encodeName(m_path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || name.size() >= qsizetype(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A socket left by a copy that ended refuses; a full queue of a live
    // one says "try again".
    const bool answers =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        errno == EAGAIN;
    ::close(fd);
    return answers;
}

bool SingleInstance::listen() {
    if (m_server) return true;
    if (m_path.isEmpty()) return false;
    auto* server = new QLocalServer(this);
    if (!server->listen(m_path)) {
        // Something is there already. A socket nobody answers on was left by
        // a copy that ended without cleaning up and is taken over; one that
        // is answered belongs to a copy that runs, and stays.
        if (server->serverError() != QAbstractSocket::AddressInUseError || answered()) {
            delete server;
            return false;
        }
        QLocalServer::removeServer(m_path);
        if (!server->listen(m_path)) {
            delete server;
            return false;
        }
    }
    // The runtime folder is the user's alone already; the socket is too.
    ::chmod(QFile::encodeName(m_path).constData(), 0600);
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serve);
    return true;
}

bool SingleInstance::askToComeForward(std::chrono::milliseconds wait) {
    if (m_path.isEmpty()) return false;
    // The holder listens right after it takes the lock; a copy started a
    // moment after it may look before then.
    const QDeadlineTimer deadline(wait);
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
