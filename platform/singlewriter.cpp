#include "platform/singlewriter.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

LockFileWriter::LockFileWriter(QString path) : m_path(std::move(path)) {}

LockFileWriter::~LockFileWriter() {
    if (m_fd >= 0) ::close(m_fd);
}

SingleWriter::Claim LockFileWriter::claim() {
    if (m_held) return Claim::Held;
    if (m_fd < 0) {
        const QByteArray name = QFile::encodeName(m_path);
        // Close-on-exec: a program this one starts (a file manager, say)
        // must not inherit the lock and keep it after this process ends.
        // No links followed, and never waiting on whatever else stands
        // there.
        constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | kFlags, 0600);
        // A lock needs no writing: a lock file that exists on a folder this
        // process may not write to still takes one.
        if (m_fd < 0 && (errno == EACCES || errno == EROFS))
            m_fd = ::open(name.constData(), O_RDONLY | kFlags);
        if (m_fd < 0) return Claim::Unguarded;
        struct stat st;
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(m_fd);
            m_fd = -1;
            return Claim::Unguarded;
        }
        if ((st.st_mode & 07777) != 0600) ::fchmod(m_fd, 0600);
    }
    int rc;
    do
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_held = true;
        return Claim::Held;
    }
    return errno == EWOULDBLOCK ? Claim::HeldElsewhere : Claim::Unguarded;
}
