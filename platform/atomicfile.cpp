#include "platform/atomicfile.h"

#include "platform/regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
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

// Writes the pieces whole, in as few calls as the system allows.
bool writeAll(int fd, std::span<const QByteArrayView> pieces, off_t& offset) {
    constexpr size_t kMaxVectors = 64;
    while (!pieces.empty()) {
        iovec vectors[kMaxVectors];
        const size_t count = std::min(pieces.size(), kMaxVectors);
        for (size_t i = 0; i < count; ++i)
            vectors[i] = {const_cast<char*>(pieces[i].data()), size_t(pieces[i].size())};
        size_t first = 0;
        while (first < count) {
            const ssize_t n = ::writev(fd, vectors + first, int(count - first));
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            offset += n;
            size_t done = size_t(n);
            while (first < count && done >= vectors[first].iov_len) {
                done -= vectors[first].iov_len;
                ++first;
            }
            if (first < count) {
                vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + done;
                vectors[first].iov_len -= done;
            }
        }
        pieces = pieces.subspan(count);
    }
    return true;
}

// Flushes a file that is still being written, on a thread of its own, each
// time enough new bytes have arrived: the disk takes the file while the
// rest is being made, and the flush that ends the write finds little left.
// Merely starting the write-back is not enough where the disk's own cache
// must be flushed too, which is the larger part of a flush on virtual disks.
class Flusher {
public:
    explicit Flusher(int fd) : m_fd(fd) {}
    Flusher(const Flusher&) = delete;
    Flusher& operator=(const Flusher&) = delete;
    ~Flusher() { stop(); }

    // The file holds `written` bytes now.
    void wrote(off_t written) {
        if (written - m_asked < kStep) return;
        m_asked = written;
        {
            const std::lock_guard lock(m_mutex);
            m_wanted = written;
        }
        if (m_thread.joinable()) {
            m_changed.notify_one();
            return;
        }
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the closing flush does it all.
        }
    }

    // Waits for a flush under way: the file may be closed after this. 0, or
    // the error of a flush that failed, which must fail the write: a later
    // flush of the same file may succeed although the pages the failed one
    // dropped never reached the disk.
    int stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_one();
        if (m_thread.joinable()) m_thread.join();
        return m_error;
    }

private:
    // Small files are flushed once, at the end.
    static constexpr off_t kStep = 8 << 20;

    void run() {
        std::unique_lock lock(m_mutex);
        for (off_t done = 0;;) {
            m_changed.wait(lock, [&] { return m_stopping || m_wanted > done; });
            if (m_stopping) return;
            done = m_wanted;
            lock.unlock();
            const int rc = ::fdatasync(m_fd);
            const int code = errno;
            lock.lock();
            if (rc != 0 && m_error == 0) m_error = code;
        }
    }

    const int m_fd;
    off_t m_asked = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    off_t m_wanted = 0;
    bool m_stopping = false;
    int m_error = 0;
    std::thread m_thread;
};

constexpr int kRandomLetters = 12;
constexpr char kLeftoverSuffix[] = ".tillora-part";

// A target's name as a part of its temporary file's name: at most 200
// bytes, cut before a UTF-8 sequence rather than inside one, so that the
// whole name stays within the 255 bytes of a file name.
QByteArray cutName(QByteArray name) {
    constexpr qsizetype kMax = 200;
    if (name.size() <= kMax) return name;
    qsizetype end = kMax;
    while (end > 0 && (uchar(name[end]) & 0xC0) == 0x80)
        --end;
    name.truncate(end);
    return name;
}

// Whether a file name has the form of the default temporary names: a dot,
// at least one byte of a target's name, a dot, the random letters and the
// writer's suffix.
bool isLeftoverName(QByteArrayView name) {
    const QByteArrayView suffix(kLeftoverSuffix);
    const qsizetype fixed = 1 + 1 + 1 + kRandomLetters + suffix.size();
    if (name.size() < fixed || name.front() != '.' || !name.endsWith(suffix)) return false;
    const QByteArrayView letters = name.chopped(suffix.size()).last(kRandomLetters);
    for (const char c : letters)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return name[name.size() - suffix.size() - kRandomLetters - 1] == '.';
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

// The files being released on worker threads. Never destroyed: a worker may
// still be busy while the process exits.
struct Releases {
    std::mutex mutex;
    std::condition_variable done;
    int pending = 0;
    ReleaseRunner runner = ownThreads();
};

Releases& releases() {
    static Releases* r = new Releases;
    return *r;
}

void releaseLater(QByteArray held) {
    Releases& r = releases();
    ReleaseRunner runner;
    {
        const std::lock_guard lock(r.mutex);
        ++r.pending;
        runner = r.runner;
    }
    auto release = [held = std::move(held), &r] {
        ::unlink(held.constData());
        const std::lock_guard lock(r.mutex);
        if (--r.pending == 0) r.done.notify_all();
    };
    runner(std::move(release));
}

// A second name for the file that a rename to `target` is about to replace,
// so that the rename does not free its blocks; empty when there is nothing
// worth holding (no regular file, a small one, or one with other names).
QByteArray holdReplaced(const QByteArray& folder, const QByteArray& target, const QByteArray& name,
                        qint64 from) {
    struct stat st;
    if (from < 0 || ::lstat(target.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_nlink != 1 || st.st_size < from)
        return {};
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QByteArray held =
            folder + "/." + cutName(name) + '.' + randomLetters(kRandomLetters) + kLeftoverSuffix;
        if (::linkat(AT_FDCWD, target.constData(), AT_FDCWD, held.constData(), 0) == 0) return held;
        if (errno != EEXIST) break;
    }
    return {};
}

// Gives back the memory that caches the content of the regular file at
// `target` when it is at least `from` bytes (and `from` not negative). The
// file is about to be replaced and its pages are clean, so nothing is lost;
// the new content then takes memory the system has just used rather than
// fresh pages, which are far dearer to touch first on some machines.
void dropCachedPages(const QByteArray& target, qint64 from) {
    struct stat st;
    if (from < 0 || ::lstat(target.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size < from)
        return;
    const int fd = ::open(target.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened;
    if (::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

} // namespace

void waitForReleases() {
    Releases& r = releases();
    std::unique_lock lock(r.mutex);
    r.done.wait(lock, [&r] { return r.pending == 0; });
}

ReleaseRunner ownThreads() {
    return [](std::function<void()> release) { std::thread(std::move(release)).detach(); };
}

void setReleaseRunner(ReleaseRunner runner) {
    Releases& r = releases();
    const std::lock_guard lock(r.mutex);
    r.runner = runner ? std::move(runner) : ownThreads();
}

bool write(const QString& path, QByteArrayView bytes, const Options& options, QString* error) {
    return write(
        path, [bytes](const Sink& sink) { return sink(std::span(&bytes, 1)); }, options, error);
}

bool write(const QString& path, const std::function<bool(const Sink& sink)>& produce,
           const Options& options, QString* error) {
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QString name = info.fileName();
    const bool ownForm = options.tempPrefix.isEmpty();
    const QByteArray prefix =
        ownForm ? '.' + cutName(QFile::encodeName(name)) + '.' : options.tempPrefix;
    const QByteArray suffix =
        ownForm && options.tempSuffix.isEmpty() ? QByteArray(kLeftoverSuffix) : options.tempSuffix;
    const auto fail = [&](const char* what, int code) {
        if (options.systemTextOnly) {
            if (error) *error = QString::fromLocal8Bit(std::strerror(code));
        } else {
            setError(error, QString::fromLatin1(what).arg(name), code);
        }
        return false;
    };

    dropCachedPages(target, options.releaseLaterFrom);

    // Created with its final bits (or those of any new file), so nobody can
    // open it before they are set.
    const mode_t createMode = options.keepPermissions ? 0666 : mode_t(options.mode);
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + '/' + prefix + randomLetters(kRandomLetters) + suffix;
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd < 0 && errno != EEXIST) return fail("Could not write %1", errno);
    }
    if (fd < 0) return fail("Could not write %1", EEXIST);

    // The umask narrowed the bits at creation; a private file needs exactly
    // its own, and a replaced file keeps the ones the user gave it.
    bool setMode = true;
    mode_t mode = mode_t(options.mode);
    if (options.keepPermissions) {
        struct stat existing;
        setMode = ::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
        if (setMode) mode = existing.st_mode & 07777;
    }
    if (setMode && ::fchmod(fd, mode) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(temp.constData());
        return fail("Could not write %1", code);
    }
    off_t offset = 0;
    int writeError = 0;
    Flusher flusher(fd);
    const bool produced = produce([&](std::span<const QByteArrayView> pieces) {
        if (writeAll(fd, pieces, offset)) {
            flusher.wrote(offset);
            return true;
        }
        writeError = errno;
        return false;
    });
    const int flushError = flusher.stop();
    if (!produced && writeError == 0) {
        ::close(fd);
        ::unlink(temp.constData());
        return false;
    }
    if (produced && flushError != 0) writeError = flushError;
    if (!produced || writeError != 0 || ::fsync(fd) != 0) {
        const int code = writeError != 0 ? writeError : errno;
        ::close(fd);
        ::unlink(temp.constData());
        return fail("Could not write %1", code);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        return fail("Could not write %1", code);
    }
    const QByteArray held =
        holdReplaced(folder, target, QFile::encodeName(name), options.releaseLaterFrom);
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        if (!held.isEmpty()) ::unlink(held.constData());
        return fail("Could not replace %1", code);
    }
    // The rename is only durable once the folder's own entry list is on disk.
    const bool synced = syncFolder(folder);
    const int syncError = errno;
    if (!held.isEmpty()) releaseLater(held);
    if (!synced && options.folderFlushRequired)
        return fail("Could not flush the folder of %1", syncError);
    return true;
}

bool write(const QString& path, QByteArrayView bytes, int mode, QString* error) {
    return write(path, bytes, Options{.mode = mode}, error);
}

bool snapshot(const QString& source, const QString& target, int mode, QString* error) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    struct stat st;
    if (::stat(from.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        (st.st_mode & 07777) == mode_t(mode)) {
        // A link is made under a temporary name and renamed into place, so
        // that a backup already there is replaced whole or not at all.
        const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
        const QByteArray temp = folder + "/." +
                                cutName(QFile::encodeName(QFileInfo(target).fileName())) + '.' +
                                randomLetters(kRandomLetters) + kLeftoverSuffix;
        if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            if (::rename(temp.constData(), to.constData()) == 0) {
                syncFolder(folder);
                return true;
            }
            ::unlink(temp.constData());
        }
        // No links here (another file system, one without links, or a
        // file of someone else's): a copy does the same.
    }
    QString why;
    const auto unreadable = [&] {
        if (error)
            *error = QStringLiteral("Could not read %1: %2").arg(QFileInfo(source).fileName(), why);
        return false;
    };
    const std::optional<RegularFile::Handle> file = RegularFile::open(source, &why);
    if (!file) return unreadable();
    ::posix_fadvise(file->fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    // A piece at a time through one buffer: the copy of a file of any size
    // takes the same little memory.
    constexpr qsizetype kPiece = 1 << 20;
    QByteArray buffer(kPiece, Qt::Uninitialized);
    int readError = 0;
    const bool copied = write(
        target,
        [&](const Sink& sink) {
            while (true) {
                const ssize_t n = ::read(file->fd(), buffer.data(), size_t(buffer.size()));
                if (n < 0) {
                    if (errno == EINTR) continue;
                    readError = errno;
                    return false;
                }
                if (n == 0) return true;
                const QByteArrayView piece(buffer.constData(), qsizetype(n));
                if (!sink(std::span(&piece, 1))) return false;
            }
        },
        Options{.mode = mode}, error);
    if (!copied && readError != 0) {
        why = qt_error_string(readError);
        return unreadable();
    }
    return copied;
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

int removeLeftovers(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir) return 0;
    const int dirFd = ::dirfd(dir);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isLeftoverName(QByteArrayView(entry->d_name))) continue;
        // Only what the writer makes: a regular file, never a link or a
        // folder that happens to bear such a name.
        struct stat st;
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

QString linkTarget(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* resolved = ::realpath(name.constData(), nullptr);
    if (!resolved) return path;
    const QByteArray bytes(resolved);
    std::free(resolved);
    const QString target = QFile::decodeName(bytes);
    // A name that does not survive the trip through QString is not followed.
    if (QFile::encodeName(target) != bytes || ::stat(bytes.constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return path;
    return target;
}

bool makePrivateFolder(const QString& path) {
    if (QFileInfo(path).isDir()) return true;
    if (!QDir().mkpath(path)) return false;
    ::chmod(QFile::encodeName(path).constData(), 0700);
    return true;
}

} // namespace AtomicFile
