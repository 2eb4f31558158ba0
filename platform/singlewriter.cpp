#include "platform/singlewriter.h"

#include "platform/atomicfile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Close-on-exec: a program this one starts (a file manager, say) must not
// inherit the lock and keep it after this process ends. No links followed,
// and never waiting on whatever else stands there.
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
// Each round of a claim that finds the path changed under it starts again;
// only something that keeps changing it makes it give up.
constexpr int kRounds = 20;

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Errors that say that no process of this user can lock a file at the path
// now: the folder cannot be written or reached, or is missing and cannot
// be made, or nothing can be made there. Whatever else goes wrong gives no
// such sign.
bool nobodyCanLockThere(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOSPC:
    case EDQUOT:
    case ENOENT:
    case ENOTDIR:
        return true;
    default:
        return false;
    }
}

// A name beside `name` that no other process picks at the same moment.
QByteArray asideName(const QByteArray& name) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray aside = name + ".set-aside-";
    for (int i = 0; i < 6; ++i)
        aside += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
    return aside;
}

// Renames `from` to `to` unless something is at `to`.
int renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without no-replace renames: look first.
    struct stat st;
    if (::lstat(to.constData(), &st) == 0) return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// How long a start waits for another that is moving the same entry aside;
// one that takes longer is stuck, and the claim says so.
constexpr int kMovingWaitMs = 10000;
// What setAside() answers when it waited that long.
constexpr int kStillMoving = EWOULDBLOCK;

// Whether `name` names the file open as `fd`.
bool names(const QByteArray& name, int fd) {
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &named) == 0 &&
           sameFile(opened, named);
}

// An exclusive lock, while this lives, on one entry found at the lock path:
// a file beside it named after the entry's device and inode, which every
// start that found that same entry locks before it moves the entry, and
// which goes with the lock. Of the starts that found it, one moves it; the
// others, once they have the lock, find it gone. A lock file that another
// start has put at the path meanwhile is never moved that way. The folder
// needs no reading, only the writing that the move needs anyway.
class EntryLock {
public:
    EntryLock(const QByteArray& path, const struct stat& entry, const LockFileWriter::Pause& pause)
        : m_name(path + ".moving-" + QByteArray::number(qulonglong(entry.st_dev), 16) + '-' +
                 QByteArray::number(qulonglong(entry.st_ino), 16)) {
        const QDeadlineTimer deadline(kMovingWaitMs);
        bool told = false;
        while (true) {
            const int fd = ::open(m_name.constData(), O_RDWR | O_CREAT | kOpenFlags, 0600);
            if (fd < 0) {
                m_error = errno;
                return;
            }
            int error;
            while ((error = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno) != 0) {
                if (error == EINTR) continue;
                if (error != EWOULDBLOCK || deadline.hasExpired()) break;
                if (!told && pause) pause(LockFileWriter::Step::Waiting);
                told = true;
                ::usleep(5000);
            }
            // The start before this one removed the file it locked: the next
            // start locks a new one.
            if (error == 0 && names(m_name, fd)) {
                m_fd = fd;
                return;
            }
            ::close(fd);
            if (error != 0) {
                m_error = error == EWOULDBLOCK ? kStillMoving : error;
                return;
            }
        }
    }
    ~EntryLock() {
        if (m_fd < 0) return;
        ::unlink(m_name.constData());
        ::close(m_fd);
    }
    EntryLock(const EntryLock&) = delete;
    EntryLock& operator=(const EntryLock&) = delete;

    // 0 while held, or why it is not.
    int error() const { return m_error; }

private:
    QByteArray m_name;
    int m_fd = -1;
    int m_error = 0;
};

} // namespace

LockFileWriter::LockFileWriter(QString path, Pause pause)
    : m_path(std::move(path)), m_pause(std::move(pause)) {}

LockFileWriter::~LockFileWriter() {
    release();
}

void LockFileWriter::release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool LockFileWriter::namesFile(int fd) const {
    return names(QFile::encodeName(m_path), fd);
}

int LockFileWriter::setAside(const QByteArray& name, const struct stat& looked) {
    if (m_pause) m_pause(Step::Looked);
    const EntryLock lock(name, looked, m_pause);
    if (lock.error()) return lock.error();
    // Another start may have moved it while this one waited, and put its
    // own lock file in its place.
    struct stat now;
    if (::lstat(name.constData(), &now) != 0) return errno == ENOENT ? 0 : errno;
    if (!sameFile(now, looked)) return 0;
    if (m_pause) m_pause(Step::Moving);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int error = renameNoReplace(name, asideName(name));
        if (error != EEXIST) return error == ENOENT ? 0 : error;
    }
    return EEXIST;
}

int LockFileWriter::open(Claim& refusal) {
    const QByteArray name = QFile::encodeName(m_path);
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
    const auto fail = [&](int error) {
        m_failure = error == kStillMoving
                        ? QStringLiteral("another start has been moving it aside for too long")
                        : qt_error_string(error);
        refusal = nobodyCanLockThere(error) ? Claim::NotYet : Claim::Unguarded;
        return -1;
    };
    for (int round = 0; round < kRounds; ++round) {
        struct stat looked;
        if (::lstat(name.constData(), &looked) == 0) {
            if (!S_ISREG(looked.st_mode)) {
                if (const int error = setAside(name, looked)) return fail(error);
                continue;
            }
        } else if (errno != ENOENT) {
            return fail(errno);
        }
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | kOpenFlags, 0600);
        int error = errno;
        // The folder may have been removed while the program runs; it comes
        // back with the lock.
        if (fd < 0 && error == ENOENT && AtomicFile::makePrivateFolder(QFile::decodeName(folder))) {
            fd = ::open(name.constData(), O_RDWR | O_CREAT | kOpenFlags, 0600);
            error = errno;
        }
        // A lock needs no writing: a lock file that exists on a folder this
        // process may not write to still takes one.
        if (fd < 0 && (error == EACCES || error == EROFS || error == EPERM)) {
            fd = ::open(name.constData(), O_RDONLY | kOpenFlags);
            const int readError = errno;
            if (fd < 0 && readError == EACCES && ::lstat(name.constData(), &looked) == 0 &&
                S_ISREG(looked.st_mode)) {
                // A lock file this user may not open (one of root's, or of
                // mode 000): no copy of this user can hold it, so it goes
                // aside like anything else that is no lock file.
                if (const int asideError = setAside(name, looked)) return fail(asideError);
                continue;
            }
            // ENOENT: nothing there, and nothing can be made there.
            if (fd < 0 && readError != ENOENT) error = readError;
        }
        if (fd < 0) {
            if (error == ELOOP || error == EISDIR) continue; // turned up since the look
            return fail(error);
        }
        struct stat opened;
        if (::fstat(fd, &opened) != 0) {
            const int statError = errno;
            ::close(fd);
            return fail(statError);
        }
        if (S_ISREG(opened.st_mode)) {
            if ((opened.st_mode & 07777) != 0600) ::fchmod(fd, 0600);
            return fd;
        }
        ::close(fd); // turned up since the look
    }
    m_failure = QStringLiteral("something keeps taking the lock file's place");
    refusal = Claim::Unguarded;
    return -1;
}

SingleWriter::Claim LockFileWriter::claim() {
    m_failure.clear();
    if (m_fd >= 0) {
        if (namesFile(m_fd)) return Claim::Held;
        // Removed, renamed or replaced while this process ran: the lock it
        // holds guards nothing now, and the path is locked again.
        release();
    }
    for (int round = 0; round < kRounds; ++round) {
        Claim refusal = Claim::Unguarded;
        const int fd = open(refusal);
        if (fd < 0) return refusal;
        if (m_pause) m_pause(Step::Locking);
        int rc;
        do
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        while (rc != 0 && errno == EINTR);
        const int error = rc == 0 ? 0 : errno;
        if (rc != 0 && error != EWOULDBLOCK) {
            ::close(fd);
            m_failure = qt_error_string(error);
            return Claim::Unguarded;
        }
        // Between the open and the lock, the file may have been moved aside
        // or removed: a lock on it then keeps nobody out, and a lock held
        // on it says nothing about the path.
        if (!namesFile(fd)) {
            ::close(fd);
            continue;
        }
        if (rc != 0) {
            ::close(fd);
            return Claim::HeldElsewhere;
        }
        m_fd = fd;
        return Claim::Held;
    }
    m_failure = QStringLiteral("something keeps taking the lock file's place");
    return Claim::Unguarded;
}
