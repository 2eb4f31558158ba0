#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Keeps one copy of the program per user. The first copy listens on a local
// socket in the user's runtime folder; a later copy finds it there, asks it
// to come to the front and is told to end.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // `appId` names the socket, together with the user id. The socket lives
    // in the user's runtime folder: XDG_RUNTIME_DIR, or a private 0700
    // folder when that is not set.
    explicit SingleInstance(QString appId = QStringLiteral("tillora"), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True: this copy is the one that runs, and now listens. False: another
    // copy is running and was asked to come to the front; this copy must end.
    // A socket left behind by a copy that crashed is taken over. Blocks for
    // at most about a second.
    bool claim();
    // The socket's path (empty when no usable folder was found).
    QString socketPath() const { return m_path; }

Q_SIGNALS:
    // A later copy asked this one to come to the front; the shell raises and
    // activates its window.
    void activationRequested();

private:
    void serve();

    QString m_appId;
    QString m_path;
    QLocalServer* m_server = nullptr;
};
