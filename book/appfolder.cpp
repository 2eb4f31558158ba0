#include "book/store.h"
#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kNewPrefix = QStringLiteral("VLQ ");
const QString kOldPrefix = QStringLiteral("Brenholt ");
// mkdtemp() puts six letters or digits in place of the X.
const QByteArray kCopySuffix = QByteArrayLiteral(".copy-XXXXXX");

QByteArray copyTemplate(const QString& base, const QString& name) {
    return QFile::encodeName(QDir(base).filePath(QStringLiteral(".") + name)) + kCopySuffix;
}

bool copyLink(const QString& from, const QString& to) {
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t n =
        ::readlink(QFile::encodeName(from).constData(), buffer.data(), size_t(buffer.size()));
    if (n < 0 || n >= buffer.size()) return false;
    buffer.truncate(n);
    return ::symlink(buffer.constData(), QFile::encodeName(to).constData()) == 0;
}

// Everything inside `from` into the existing folder `to`: folders 0700,
// regular files 0600 (they hold the user's money), links as links.
bool copyTree(const QString& from, const QString& to) {
    const QFileInfoList entries = QDir(from).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isSymLink()) {
            if (!copyLink(entry.filePath(), target)) return false;
        } else if (entry.isDir()) {
            if (!QDir().mkdir(target)) return false;
            ::chmod(QFile::encodeName(target).constData(), 0700);
            if (!copyTree(entry.filePath(), target)) return false;
        } else if (entry.isFile()) {
            if (!QFile::copy(entry.filePath(), target)) return false;
            if (::chmod(QFile::encodeName(target).constData(), 0600) != 0) return false;
        }
        // Anything else (a named pipe, a device, a socket) holds nothing a
        // copy could carry, and opening it could wait for ever.
    }
    return true;
}

} // namespace

QString vlqAppFolder(const QString& base, const QString& name) {
    const QString target = QDir(base).filePath(name);
    if (!name.startsWith(kNewPrefix) || AtomicFile::entryExists(target)) return target;
    const QString legacy = QDir(base).filePath(kOldPrefix + name.mid(kNewPrefix.size()));
    if (!QFileInfo(legacy).isDir()) return target;

    // Copy into a hidden folder beside the target and give it the target's
    // name only when everything arrived: a copy cut short leaves no
    // half-filled application folder that later starts would take as whole.
    QByteArray temp = copyTemplate(base, name);
    if (!::mkdtemp(temp.data())) return target;
    const QString tempPath = QFile::decodeName(temp);
    if (!copyTree(legacy, tempPath) ||
        ::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
        QDir(tempPath).removeRecursively();
    return target;
}

int removeInterruptedCopies(const QString& base, const QString& name) {
    const QByteArray prefix =
        QFile::encodeName(QStringLiteral(".") + name) + kCopySuffix.left(kCopySuffix.indexOf('X'));
    const qsizetype randomLength = kCopySuffix.size() - kCopySuffix.indexOf('X');
    const QByteArray folder = QFile::encodeName(base);
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return 0;
    QStringList found;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView entryName(entry->d_name);
        if (entryName.size() != prefix.size() + randomLength || !entryName.startsWith(prefix))
            continue;
        const QByteArrayView random = entryName.sliced(prefix.size());
        if (!std::all_of(random.begin(), random.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        // Only what the copy makes: a real folder, never a link of that
        // name, whose removal would reach into wherever it leads.
        struct stat st;
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(st.st_mode))
            continue;
        found.append(QDir(base).filePath(QFile::decodeName(entry->d_name)));
    }
    ::closedir(dir);
    int removed = 0;
    for (const QString& path : found)
        if (QDir(path).removeRecursively()) ++removed;
    return removed;
}
