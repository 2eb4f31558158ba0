#pragma once

#include "platform/ownercheck.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The owner check over PAM: the account password, or whatever else the
// machine's PAM stack asks for (a fingerprint reader included). PAM runs on a
// worker thread because a failed attempt is answered only after PAM's own
// delay; every prompt and every result hops back to the thread that built
// the check (the main thread).
class PamOwnerCheck final : public OwnerCheck {
public:
    // The UI's reply to one prompt: the secret, or std::nullopt when the
    // person cancelled. Callable from any thread; only the first call counts,
    // and a reply that is dropped without being called counts as a cancel.
    // The secret is wiped here once PAM has its copy; the UI clears its own
    // text field.
    using Answer = std::function<void(std::optional<QString> secret)>;
    // Asks the person for what PAM wants. Called on the thread that built the
    // check, with the reason passed to authenticate() and PAM's own prompt
    // ("Password: ", ...); `echo` says whether the typed text may be shown,
    // and `refused` that PAM did not accept the last answer and asks again.
    using Prompt = std::function<void(const QString& reason, const QString& prompt, bool echo,
                                      bool refused, Answer answer)>;
    // Told on the thread that built the check that an authentication is
    // over, whatever its result, right before its `done`: a prompt kept up
    // while PAM checked the last answer can go.
    using Ended = std::function<void()>;

    explicit PamOwnerCheck(Prompt prompt, Ended ended = {},
                           QString service = QStringLiteral("tillora"));
    // Cancels any prompt still waiting for an answer and waits for the
    // workers; a `done` that has not been delivered yet is never called.
    ~PamOwnerCheck() override;
    PamOwnerCheck(const PamOwnerCheck&) = delete;
    PamOwnerCheck& operator=(const PamOwnerCheck&) = delete;

    // PAM can start a conversation for the service and the current user.
    bool canAuthenticate() const override;
    // Runs the service's auth and account stacks; `done` is true only when
    // both succeed. Failures and cancels are plain false. An answer that the
    // auth stack turns down (PAM_AUTH_ERR) is asked for again, until the
    // person cancels or the stack says there are no more tries; a stack that
    // turned it down without asking anything is not run again.
    void authenticate(const QString& reason, std::function<void(bool)> done) override;

private:
    struct Session; // one authentication in flight

    Prompt m_prompt;
    Ended m_ended;
    QString m_service;
    // Lives on the thread that built the check: queued calls to it run there,
    // and are dropped with it.
    QObject m_home;
    std::vector<std::weak_ptr<Session>> m_sessions; // touched on m_home's thread only
    QThreadPool m_workers;
};
