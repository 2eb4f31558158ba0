#include "platform/regularfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

std::optional<QByteArray> refuse(QString* error, const QString& why) {
    if (error) *error = why;
    return std::nullopt;
}

QString notRegular(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("it is a named pipe, not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("it is a device, not a file");
    if (S_ISSOCK(st.st_mode)) return QStringLiteral("it is a socket, not a file");
    return QStringLiteral("it is not a regular file");
}

QString tooLarge(qint64 maxBytes) {
    return QStringLiteral("it is larger than %1 MB").arg(maxBytes / (1024 * 1024));
}

} // namespace

Handle::~Handle() {
    if (m_fd >= 0) ::close(m_fd);
}

std::optional<Handle> open(const QString& path, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    const auto refused = [error](const QString& why) -> std::optional<Handle> {
        if (error) *error = why;
        return std::nullopt;
    };
    // A look before opening keeps devices from being opened at all (opening
    // some has effects of its own); the look after opening is what counts,
    // since the entry may change in between.
    struct stat st;
    if (::stat(name.constData(), &st) != 0) return refused(qt_error_string(errno));
    if (!S_ISREG(st.st_mode)) return refused(notRegular(st));
    Handle file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd() < 0) return refused(qt_error_string(errno));
    if (::fstat(file.fd(), &st) != 0) return refused(qt_error_string(errno));
    if (!S_ISREG(st.st_mode)) return refused(notRegular(st));
    return file;
}

std::optional<QByteArray> read(const QString& path, qint64 maxBytes, QString* error) {
    std::optional<Handle> file = open(path, error);
    if (!file) return std::nullopt;
    const int fd = file->fd();
    struct stat st;
    if (::fstat(fd, &st) != 0) return refuse(error, qt_error_string(errno));
    if (maxBytes >= 0 && st.st_size > maxBytes) return refuse(error, tooLarge(maxBytes));

    // The size is only a hint: the file may grow or shrink while it is read,
    // and some report none at all.
    QByteArray bytes;
    qsizetype used = 0;
    bytes.resize(qsizetype(st.st_size) + 1);
    while (true) {
        if (used == bytes.size()) {
            if (maxBytes >= 0 && used > maxBytes) return refuse(error, tooLarge(maxBytes));
            bytes.resize(std::max<qsizetype>(bytes.size() * 2, 64 * 1024));
        }
        const ssize_t n = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(error, qt_error_string(errno));
        }
        if (n == 0) break;
        used += n;
    }
    if (maxBytes >= 0 && used > maxBytes) return refuse(error, tooLarge(maxBytes));
    bytes.truncate(used);
    return bytes;
}

} // namespace RegularFile
