#pragma once

#include <QString>

#include <functional>

// Can the person at the keyboard prove they own this account? The privacy
// lock asks this before it shows any of the book.
class OwnerCheck {
public:
    virtual ~OwnerCheck() = default;
    // An immediate yes or no: can the owner be authenticated on this machine
    // at all?
    virtual bool canAuthenticate() const = 0;
    // Starts an authentication that shows `reason` to the user; never blocks
    // the calling (main) thread. `done` is called later, on the main thread,
    // with true only when the owner authenticated.
    virtual void authenticate(const QString& reason, std::function<void(bool)> done) = 0;
};
