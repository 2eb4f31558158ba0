#include "platform/singlewriter.h"

#include "platform/atomicfile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Close-on-exec: a program this one starts (a file manager, say) must not
// inherit the lock and keep it after this process ends. No links followed,
// and never waiting on whatever else stands there.
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

bool standsThereButIsNoFile(const QByteArray& name) {
    struct stat st;
    return ::lstat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

// An exclusive lock on a folder while this lives. Copies that start together
// may all find the same folder or link at the lock path; the one that moves
// it aside does so while no other looks, so that none of them moves the new
// lock file that another has just made and locked, and then locks one of
// its own. Held for a moment only; where it cannot be had in time (the
// folder cannot be opened, or something else keeps it locked) the start
// goes on without it rather than wait for ever.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_fd < 0) return;
        const QDeadlineTimer deadline(2000);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
               !deadline.hasExpired())
            ::usleep(5000);
    }
    ~FolderLock() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};

} // namespace

LockFileWriter::LockFileWriter(QString path) : m_path(std::move(path)) {}

LockFileWriter::~LockFileWriter() {
    if (m_fd >= 0) ::close(m_fd);
}

int LockFileWriter::open() {
    const QByteArray name = QFile::encodeName(m_path);
    const QFileInfo info(m_path);
    // A second look finds what turned up between the first and the open.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (standsThereButIsNoFile(name)) {
            const FolderLock folder(info.absolutePath());
            QString why;
            if (standsThereButIsNoFile(name) &&
                !AtomicFile::moveAside(m_path, info.absolutePath(),
                                       info.fileName() + QStringLiteral(".set-aside"), QString(),
                                       nullptr, &why)) {
                m_failure = why;
                return -1;
            }
        }
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | kOpenFlags, 0600);
        const int openError = errno;
        // A lock needs no writing: a lock file that exists on a folder this
        // process may not write to still takes one.
        if (fd < 0 && (openError == EACCES || openError == EROFS))
            fd = ::open(name.constData(), O_RDONLY | kOpenFlags);
        if (fd < 0) {
            if (openError == ELOOP) continue; // a link, made since the look
            m_failure = qt_error_string(openError);
            return -1;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            m_failure = qt_error_string(errno);
            ::close(fd);
            return -1;
        }
        if (S_ISREG(st.st_mode)) {
            if ((st.st_mode & 07777) != 0600) ::fchmod(fd, 0600);
            return fd;
        }
        ::close(fd);
    }
    m_failure = QStringLiteral("something that is not a file keeps appearing there");
    return -1;
}

SingleWriter::Claim LockFileWriter::claim() {
    if (m_held) return Claim::Held;
    m_failure.clear();
    if (m_fd < 0) {
        m_fd = open();
        if (m_fd < 0) return Claim::Unguarded;
    }
    int rc;
    do
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_held = true;
        return Claim::Held;
    }
    if (errno == EWOULDBLOCK) return Claim::HeldElsewhere;
    m_failure = qt_error_string(errno);
    return Claim::Unguarded;
}
