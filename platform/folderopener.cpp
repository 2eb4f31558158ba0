/*
 * Refuses an empty path or one that is no folder; otherwise passes its cleaned absolute file URL
 * to openUrl.
 */
#include "platform/folderopener.h"

#include <QDir>
#include <QFileInfo>

bool FolderOpener::show(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isDir()) return false;
    return openUrl(urlFor(path));
}

QUrl FolderOpener::urlFor(const QString& path) {
    return QUrl::fromLocalFile(QDir::cleanPath(QDir(path).absolutePath()));
}
