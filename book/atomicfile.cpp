/*
 * Writes files so that a crash leaves either the old content or the new, whole. write() makes a
 * temporary file beside the target, sets its mode, writes and flushes every byte, renames it over
 * the target and then flushes the folder. moveAside() renames an entry to the first free numbered
 * name without ever replacing one. entryExists() and makePrivateFolder() serve callers' checks on
 * paths and folders, and the local helpers turn errno into message text and flush.
 */
#include "book/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

// A null `error` is left alone; otherwise the text reads "what: system message".
void setError(QString* error, const QString& what, int code) {
    if (error) *error = what + QStringLiteral(": ") + qt_error_string(code);
}

// Flushing a folder's descriptor puts its list of entries on disk, which is what makes a finished
// rename survive a power cut.
bool syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// write() may take fewer bytes than asked, so the loop carries on until nothing is left. An
// interrupted call is retried; any other failure returns false with errno still set for the caller
// to read.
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

// Random letters and digits for a temporary file's name.
QByteArray randomLetters(int count) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray letters(count, Qt::Uninitialized);
    for (char& c : letters)
        c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return letters;
}

} // namespace

bool write(const QString& path, QByteArrayView bytes, const Options& options, QString* error) {
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QString name = info.fileName();
    // By default the temporary file for "tillora.json" is named ".tillora.json." followed by six
    // random letters and then tempSuffix.
    const QByteArray prefix =
        options.tempPrefix.isEmpty() ? '.' + QFile::encodeName(name) + '.' : options.tempPrefix;
    // With systemTextOnly set the message is only the system's text; otherwise `what` is filled in
    // with the file name.
    const auto fail = [&](const char* what, int code) {
        if (options.systemTextOnly) {
            if (error) *error = QString::fromLocal8Bit(std::strerror(code));
        } else {
            setError(error, QString::fromLatin1(what).arg(name), code);
        }
        return false;
    };

    // Created with its final bits (or those of any new file), so nobody can
    // open it before they are set.
    const mode_t createMode = options.keepPermissions ? 0666 : mode_t(options.mode);
    QByteArray temp;
    int fd = -1;
    // O_EXCL fails with EEXIST when the name is taken, so fresh letters are tried, up to 100
    // times; any other error gives up at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + '/' + prefix + randomLetters(6) + options.tempSuffix;
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd < 0 && errno != EEXIST) return fail("Could not write %1", errno);
    }
    if (fd < 0) return fail("Could not write %1", EEXIST);

    // The umask narrowed the bits at creation; a private file needs exactly
    // its own, and a replaced file keeps the ones the user gave it.
    bool setMode = true;
    mode_t mode = mode_t(options.mode);
    // Only an existing regular file lends its bits. When the target is missing or not a regular
    // file, fchmod is skipped and the file keeps 0666 narrowed by the umask.
    if (options.keepPermissions) {
        struct stat existing;
        setMode = ::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
        if (setMode) mode = existing.st_mode & 07777;
    }
    // The data is flushed before the rename, so the name never points at bytes that are not yet on
    // disk.
    if ((setMode && ::fchmod(fd, mode) != 0) || !writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(temp.constData());
        return fail("Could not write %1", code);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        return fail("Could not write %1", code);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        return fail("Could not replace %1", code);
    }
    // The rename is only durable once the folder's own entry list is on disk.
    if (!syncFolder(folder) && options.folderFlushRequired)
        return fail("Could not flush the folder of %1", errno);
    return true;
}

bool write(const QString& path, QByteArrayView bytes, int mode, QString* error) {
    return write(path, bytes, Options{.mode = mode}, error);
}

bool moveAside(const QString& path, const QString& folder, const QString& stem,
               const QString& suffix, QString* movedTo, QString* error) {
    const QByteArray from = QFile::encodeName(path);
    // The first free name wins: n=1 gives "stem.json", n=2 gives "stem-2.json", and so on up to
    // 1000.
    for (int n = 1; n <= 1000; ++n) {
        const QString name =
            n == 1 ? stem + suffix : QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix);
        const QString to = QDir(folder).filePath(name);
        const QByteArray toName = QFile::encodeName(to);
        // With RENAME_NOREPLACE, a taken name fails with EEXIST instead of being overwritten, and
        // the loop moves on to the next n.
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

// lstat does not follow links, so a link that points nowhere still counts as existing.
bool entryExists(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool makePrivateFolder(const QString& path) {
    // Only the last folder gets 0700; parents made by mkpath keep the bits the umask allows.
    if (QFileInfo(path).isDir()) return true;
    if (!QDir().mkpath(path)) return false;
    ::chmod(QFile::encodeName(path).constData(), 0700);
    return true;
}

} // namespace AtomicFile
