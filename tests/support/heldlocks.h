#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/stat.h>

// Whether process `pid` holds a kernel lock (flock) on the file that `path`
// names now, as the kernel lists it; looking takes no lock, so it never gets
// in the way of the program's own claim.
inline bool holdsLock(qint64 pid, const QString& path) {
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return false;
    // "1: FLOCK  ADVISORY  WRITE 2771 fd:01:1311291 0 EOF"
    const QByteArray inode = ':' + QByteArray::number(qulonglong(st.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "FLOCK" && fields[3] == "WRITE" &&
            fields[4].toLongLong() == pid && fields[5].endsWith(inode))
            return true;
    }
    return false;
}
