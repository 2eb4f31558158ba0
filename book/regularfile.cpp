#include "book/regularfile.h"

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

std::optional<QByteArray> read(const QString& path, qint64 maxBytes, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    // A look before opening keeps devices from being opened at all (opening
    // some has effects of its own); the look after opening is what counts,
    // since the entry may change in between.
    struct stat st;
    if (::stat(name.constData(), &st) != 0) return refuse(error, qt_error_string(errno));
    if (!S_ISREG(st.st_mode)) return refuse(error, notRegular(st));

    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return refuse(error, qt_error_string(errno));
    const auto closed = [fd](QString* out, const QString& why) {
        ::close(fd);
        return refuse(out, why);
    };
    if (::fstat(fd, &st) != 0) return closed(error, qt_error_string(errno));
    if (!S_ISREG(st.st_mode)) return closed(error, notRegular(st));
    if (maxBytes >= 0 && st.st_size > maxBytes) return closed(error, tooLarge(maxBytes));

    // The size is only a hint: the file may grow or shrink while it is read,
    // and some report none at all.
    QByteArray bytes;
    qsizetype used = 0;
    bytes.resize(qsizetype(st.st_size) + 1);
    while (true) {
        if (used == bytes.size()) {
            if (maxBytes >= 0 && used > maxBytes) return closed(error, tooLarge(maxBytes));
            bytes.resize(std::max<qsizetype>(bytes.size() * 2, 64 * 1024));
        }
        const ssize_t n = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (n < 0) {
            if (errno == EINTR) continue;
            return closed(error, qt_error_string(errno));
        }
        if (n == 0) break;
        used += n;
    }
    ::close(fd);
    if (maxBytes >= 0 && used > maxBytes) return refuse(error, tooLarge(maxBytes));
    bytes.truncate(used);
    return bytes;
}

} // namespace RegularFile
