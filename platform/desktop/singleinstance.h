#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// The hand-over between copies of the program: the copy that writes a data
// folder listens on a local socket in the user's runtime folder, and a later
// copy on the same folder asks it there to come to the front before it ends.
// Which copy writes is the single-writer lock's to say (platform/
// singlewriter.h); this only carries the request, and where there is no
// runtime folder to meet in, no request is carried.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // `appId` and `folder` (the data folder the copies write) name the
    // socket, together with the user id, so that only copies on the same
    // folder meet. The socket lives in the user's runtime folder:
    // XDG_RUNTIME_DIR, or a private 0700 folder when that is not set.
    explicit SingleInstance(QString appId = QStringLiteral("tillora"), QString folder = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // For the copy that holds the lock: answers later copies from now on,
    // taking over a socket left by a copy that crashed. False when there is
    // nowhere to listen (no usable runtime folder, or its path too long for
    // a socket address); later copies then end without reaching this one.
    bool listen();
    // For a copy that finds the lock held: asks the copy that holds it to
    // come to the front. The holder may still be starting, so this waits for
    // it to listen for at most about a second; it waits not at all when
    // there is nowhere to meet. True when the request was delivered.
    bool askToComeForward();

    // The socket's path; empty when no usable folder was found or the path
    // would not fit a socket address.
    QString socketPath() const { return m_path; }
    // This copy answers later ones.
    bool isListening() const { return m_server != nullptr; }

Q_SIGNALS:
    // A later copy asked this one to come to the front; the shell raises and
    // activates its window.
    void activationRequested();

private:
    void serve();

    QString m_path;
    QLocalServer* m_server = nullptr;
};
