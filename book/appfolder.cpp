#include "book/store.h"
#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kNewPrefix = QStringLiteral("VLQ ");
const QString kOldPrefix = QStringLiteral("Brenholt ");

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
    QByteArray temp =
        QFile::encodeName(QDir(base).filePath(QStringLiteral(".") + name)) + ".copy-XXXXXX";
    if (!::mkdtemp(temp.data())) return target;
    const QString tempPath = QFile::decodeName(temp);
    if (!copyTree(legacy, tempPath) ||
        ::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
        QDir(tempPath).removeRecursively();
    return target;
}
