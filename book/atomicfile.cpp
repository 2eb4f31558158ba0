#include "book/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

void setError(QString* error, const QString& what, int code) {
    if (error) *error = what + QStringLiteral(": ") + qt_error_string(code);
}

bool syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool writeAll(int fd, QByteArrayView bytes) {
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

bool write(const QString& path, QByteArrayView bytes, int mode, QString* error) {
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    QByteArray temp = folder + '/' + '.' + QFile::encodeName(info.fileName()) + ".XXXXXX";
    const QString name = info.fileName();

    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, QStringLiteral("Could not write %1").arg(name), errno);
        return false;
    }
    const auto fail = [&](const QString& what) {
        const int code = errno;
        ::unlink(temp.constData());
        setError(error, what.arg(name), code);
        return false;
    };
    if (::fchmod(fd, mode_t(mode)) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        errno = code;
        return fail(QStringLiteral("Could not write %1"));
    }
    if (::close(fd) != 0) return fail(QStringLiteral("Could not write %1"));
    if (::rename(temp.constData(), target.constData()) != 0)
        return fail(QStringLiteral("Could not replace %1"));
    // The rename is only durable once the folder's own entry list is on disk.
    if (!syncFolder(folder)) {
        setError(error, QStringLiteral("Could not flush the folder of %1").arg(name), errno);
        return false;
    }
    return true;
}

bool moveAside(const QString& path, const QString& folder, const QString& stem,
               const QString& suffix, QString* movedTo, QString* error) {
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n <= 1000; ++n) {
        const QString name =
            n == 1 ? stem + suffix : QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix);
        const QString to = QDir(folder).filePath(name);
        const QByteArray toName = QFile::encodeName(to);
        int rc =
            ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, toName.constData(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without no-replace renames: look first. Only this
            // program writes here, so nothing appears between look and move.
            if (entryExists(to)) continue;
            rc = ::rename(from.constData(), toName.constData());
        }
        if (rc == 0) {
            syncFolder(QFile::encodeName(folder));
            if (movedTo) *movedTo = to;
            return true;
        }
        if (errno != EEXIST) {
            setError(error,
                     QStringLiteral("Could not move %1 aside").arg(QFileInfo(path).fileName()),
                     errno);
            return false;
        }
    }
    setError(error, QStringLiteral("Could not move %1 aside").arg(QFileInfo(path).fileName()),
             EEXIST);
    return false;
}

bool entryExists(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool makePrivateFolder(const QString& path) {
    if (QFileInfo(path).isDir()) return true;
    if (!QDir().mkpath(path)) return false;
    ::chmod(QFile::encodeName(path).constData(), 0700);
    return true;
}

} // namespace AtomicFile
