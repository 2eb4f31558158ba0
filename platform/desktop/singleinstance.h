#pragma once

#include "platform/singlewriter.h"

#include <QObject>
#include <QString>

#include <chrono>

class QLocalServer;

// The hand-over between copies of the program: the copy that has the data
// folder listens on a local socket in the user's runtime folder, and a later
// copy on the same folder asks it there to come to the front before it ends.
// Which copy writes is the single-writer lock's to say (platform/
// singlewriter.h); this carries the request where there is a runtime folder
// to meet in, and start() puts the two together.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // What a starting copy is to be.
    enum class Role {
        // It holds the lock, no older copy answered, and it answers later
        // copies where it can.
        Writer,
        // Nobody holds the lock and nobody can take it now (Claim::NotYet):
        // it keeps the book in memory, claims again before each save, and
        // answers later copies where it can.
        FromMemory,
        // An older copy answered and was asked to come to the front; this
        // one ends without reading anything.
        HandedOver,
        // Another copy holds the lock, but could not be reached to come to
        // the front (another session, a runtime folder that is no use): this
        // one says so and ends without reading anything.
        Unreached,
        // No lock, and nothing that shows that none is needed: this one ends
        // without reading anything.
        Refused,
    };

    // `appId` and `folder` (the data folder the copies write) name the
    // socket, together with the user id, so that only copies on the same
    // folder meet. The socket lives in the user's runtime folder:
    // XDG_RUNTIME_DIR, or a private 0700 folder when that is not set.
    explicit SingleInstance(QString appId = QStringLiteral("tillora"), QString folder = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Claims the data folder with `writer` and finds out from the other
    // copies what this one is to be. A copy that takes the lock still asks
    // here first: where the lock file was removed or replaced under an older
    // copy, or where that one keeps the book in memory, it is the older copy
    // that stays. A Writer or a FromMemory copy listens from then on.
    Role start(SingleWriter& writer);

    // Answers later copies from now on, taking over a socket left by a copy
    // that ended; a socket that another copy still answers on is never
    // taken. False when this copy does not listen (no usable runtime folder,
    // a path too long for a socket address, or another copy there).
    bool listen();
    // Asks the copy that listens to come to the front, waiting at most
    // `wait` for one to listen (it may still be starting); only one try
    // with none. Not at all when there is nowhere to meet. True when the
    // request was delivered.
    bool askToComeForward(std::chrono::milliseconds wait = std::chrono::seconds(1));
    // Whether a copy listens on the socket now. Needs no application object
    // and sends nothing.
    bool answered() const;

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
