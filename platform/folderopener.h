#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// The desktop's way of showing a folder in its file manager. The real one
// asks the desktop (see platform/quick); tests hand in a fake. Main thread
// only.
class FolderOpener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Shows the folder at the local path. False when there is no folder
    // there, and then the desktop is not asked (it would only report the
    // failure in a window of its own); false too when it could not be
    // asked.
    bool show(const QString& path);

    // The folder's address as the desktop takes it: a file URL in which a
    // blank, "#" or "?" of the path stays part of the path.
    static QUrl urlFor(const QString& path);

protected:
    // Hands the folder's address to the desktop.
    virtual bool openUrl(const QUrl& folder) = 0;
};
