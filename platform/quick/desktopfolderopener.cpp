/*
 * Hands the folder's URL to QDesktopServices and returns whether it opened.
 */
#include "platform/quick/desktopfolderopener.h"

#include <QDesktopServices>

bool DesktopFolderOpener::openUrl(const QUrl& folder) {
    return QDesktopServices::openUrl(folder);
}
