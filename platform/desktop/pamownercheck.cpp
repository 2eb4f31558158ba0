#include "platform/desktop/pamownercheck.h"

#include <QByteArray>
#include <QMetaObject>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <pwd.h>
#include <security/pam_appl.h>
#include <unistd.h>

namespace {

std::optional<QByteArray> currentUserName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0) size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name || !*found->pw_name)
        return std::nullopt;
    return QByteArray(found->pw_name);
}

void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty()) explicit_bzero(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

void wipe(QString& text) {
    // A string still shared with the caller is the caller's to clear; wiping
    // it here would only make and wipe a fresh copy.
    if (!text.isEmpty() && text.isDetached())
        explicit_bzero(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
    text.clear();
}

void freeResponses(pam_response* responses, int count) {
    for (int i = 0; i < count; ++i) {
        if (responses[i].resp) {
            explicit_bzero(responses[i].resp, std::strlen(responses[i].resp));
            std::free(responses[i].resp);
        }
    }
    std::free(responses);
}

// Used where no prompt may be shown: any question PAM asks is refused.
int refuseConversation(int, const pam_message**, pam_response**, void*) {
    return PAM_CONV_ERR;
}

} // namespace

// One authentication in flight. The worker thread and the UI meet here: the
// worker asks, posts the prompt home and sleeps until the reply (or a
// cancel) arrives.
struct PamOwnerCheck::Session : std::enable_shared_from_this<Session> {
    QObject* home = nullptr;
    Prompt prompt;
    QString reason;

    std::mutex mutex;
    std::condition_variable wake;
    quint64 round = 0; // which prompt a reply belongs to
    bool answered = false;
    bool closed = false;
    std::optional<QByteArray> secret;

    // The worker's own: what the person did in the current attempt, and
    // whether the next prompt follows a turned-down answer.
    int answers = 0;
    bool cancelled = false;
    bool refused = false;

    // A reply that is dropped unanswered cancels its prompt.
    struct Reply {
        Reply(std::shared_ptr<Session> s, quint64 r) : session(std::move(s)), round(r) {}
        ~Reply() { session->deliver(round, std::nullopt); }
        Reply(const Reply&) = delete;
        Reply& operator=(const Reply&) = delete;
        std::shared_ptr<Session> session;
        quint64 round;
    };

    void deliver(quint64 forRound, std::optional<QString> text) {
        std::optional<QByteArray> bytes;
        if (text) {
            bytes = text->toUtf8();
            wipe(*text);
        }
        std::lock_guard lock(mutex);
        if (forRound != round || answered || closed) {
            if (bytes) wipe(*bytes);
            return;
        }
        secret = std::move(bytes);
        answered = true;
        wake.notify_all();
    }

    void close() {
        std::lock_guard lock(mutex);
        closed = true;
        wake.notify_all();
    }

    // On the worker: shows one prompt at home and waits for its reply.
    std::optional<QByteArray> ask(const QString& text, bool echo) {
        std::optional<QByteArray> out = askHome(text, echo, std::exchange(refused, false));
        if (out)
            ++answers;
        else
            cancelled = true;
        return out;
    }

    std::optional<QByteArray> askHome(const QString& text, bool echo, bool again) {
        std::unique_lock lock(mutex);
        if (closed) return std::nullopt;
        const quint64 thisRound = ++round;
        answered = false;
        secret.reset();
        lock.unlock();

        QMetaObject::invokeMethod(
            home,
            [self = shared_from_this(), thisRound, text, echo, again] {
                auto reply = std::make_shared<Reply>(self, thisRound);
                self->prompt(self->reason, text, echo, again,
                             [reply](std::optional<QString> answer) {
                                 reply->session->deliver(reply->round, std::move(answer));
                             });
            },
            Qt::QueuedConnection);

        lock.lock();
        wake.wait(lock, [this] { return answered || closed; });
        std::optional<QByteArray> out = std::move(secret);
        secret.reset();
        if (closed && out) {
            wipe(*out);
            out.reset();
        }
        return out;
    }

    // On the worker: the auth stack, run again for as long as it turns down
    // an answer the person gave and the person goes on answering.
    // PAM_AUTH_ERR is that one answer failing; PAM_MAXTRIES, a cancel or any
    // other status ends it. A stack that fails without asking (pam_deny) is
    // never run twice.
    int authenticate(pam_handle_t* handle) {
        for (;;) {
            answers = 0;
            cancelled = false;
            const int status = pam_authenticate(handle, 0);
            if (status != PAM_AUTH_ERR || answers == 0 || cancelled) return status;
            refused = true;
        }
    }

    static int converse(int count, const pam_message** messages, pam_response** responses,
                        void* data) {
        if (count <= 0 || count > PAM_MAX_NUM_MSG || !messages || !responses) return PAM_CONV_ERR;
        auto* session = static_cast<Session*>(data);
        auto* replies = static_cast<pam_response*>(std::calloc(count, sizeof(pam_response)));
        if (!replies) return PAM_BUF_ERR;
        for (int i = 0; i < count; ++i) {
            const pam_message* message = messages[i];
            switch (message->msg_style) {
            case PAM_PROMPT_ECHO_OFF:
            case PAM_PROMPT_ECHO_ON: {
                std::optional<QByteArray> answer = session->ask(
                    QString::fromLocal8Bit(message->msg), message->msg_style == PAM_PROMPT_ECHO_ON);
                if (!answer) {
                    freeResponses(replies, count);
                    return PAM_CONV_ERR;
                }
                // PAM frees this buffer itself; our copy goes at once.
                replies[i].resp = strndup(answer->constData(), static_cast<size_t>(answer->size()));
                wipe(*answer);
                if (!replies[i].resp) {
                    freeResponses(replies, count);
                    return PAM_BUF_ERR;
                }
                break;
            }
            case PAM_ERROR_MSG:
            case PAM_TEXT_INFO:
                break;
            default:
                freeResponses(replies, count);
                return PAM_CONV_ERR;
            }
        }
        *responses = replies;
        return PAM_SUCCESS;
    }
};

PamOwnerCheck::PamOwnerCheck(Prompt prompt, Ended ended, QString service)
    : m_prompt(std::move(prompt)), m_ended(std::move(ended)), m_service(std::move(service)) {}

PamOwnerCheck::~PamOwnerCheck() {
    for (const auto& weak : m_sessions)
        if (auto session = weak.lock()) session->close();
    m_workers.waitForDone();
}

bool PamOwnerCheck::canAuthenticate() const {
    const std::optional<QByteArray> user = currentUserName();
    if (!user) return false;
    const pam_conv conversation{&refuseConversation, nullptr};
    pam_handle_t* handle = nullptr;
    const int status =
        pam_start(m_service.toLocal8Bit().constData(), user->constData(), &conversation, &handle);
    if (handle) pam_end(handle, status);
    return status == PAM_SUCCESS;
}

void PamOwnerCheck::authenticate(const QString& reason, std::function<void(bool)> done) {
    std::erase_if(m_sessions, [](const auto& weak) { return weak.expired(); });
    auto session = std::make_shared<Session>();
    session->home = &m_home;
    session->prompt = m_prompt;
    session->reason = reason;
    m_sessions.push_back(session);

    m_workers.start([session, service = m_service.toLocal8Bit(), done = std::move(done),
                     ended = m_ended] {
        bool ok = false;
        if (const std::optional<QByteArray> user = currentUserName()) {
            const pam_conv conversation{&Session::converse, session.get()};
            pam_handle_t* handle = nullptr;
            int status = pam_start(service.constData(), user->constData(), &conversation, &handle);
            if (status == PAM_SUCCESS) {
                status = session->authenticate(handle);
                if (status == PAM_SUCCESS) status = pam_acct_mgmt(handle, 0);
                ok = status == PAM_SUCCESS;
            }
            if (handle) pam_end(handle, status);
        }
        QMetaObject::invokeMethod(
            session->home,
            [ended, done, ok] {
                if (ended) ended();
                if (done) done(ok);
            },
            Qt::QueuedConnection);
    });
}
