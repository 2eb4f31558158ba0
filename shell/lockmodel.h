#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <functional>
#include <optional>

class OwnerCheck;

// What the lock screen needs beyond the store: whether this machine can
// authenticate the owner at all, and the secret that the owner check asks
// for while an authentication runs (the account password, say). The owner
// check calls ask(); the lock screen shows the prompt and answers with
// submit() or cancel(). A submitted answer keeps the prompt up while it is
// checked, until the owner check asks again (the answer was turned down)
// or says that the authentication is over (ended()).
class LockModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made at start-up with the owner check")
    Q_PROPERTY(bool canAuthenticate READ canAuthenticate NOTIFY canAuthenticateChanged)
    // The prompt is up: waiting for an answer, or checking the one given.
    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)
    // The answer given is being checked; nothing can be typed meanwhile.
    Q_PROPERTY(bool checking READ checking NOTIFY askingChanged)
    // The owner check turned the last answer down and asks again.
    Q_PROPERTY(bool refused READ refused NOTIFY askingChanged)
    Q_PROPERTY(QString reason READ reason NOTIFY askingChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY askingChanged)
    Q_PROPERTY(bool echo READ echo NOTIFY askingChanged)

public:
    using Answer = std::function<void(std::optional<QString> secret)>;

    explicit LockModel(QObject* parent = nullptr);
    ~LockModel() override;

    // The check whose canAuthenticate() the lock screen reports; it may be
    // set after the model is made, as the check itself needs ask().
    void setOwnerCheck(OwnerCheck* owner);

    bool canAuthenticate() const;
    // Asks the owner check again (the machine's set-up may have changed).
    Q_INVOKABLE void refresh();

    bool asking() const { return bool(m_answer) || m_checking; }
    bool checking() const { return m_checking; }
    bool refused() const { return m_refused; }
    QString reason() const { return m_reason; }
    QString prompt() const { return m_prompt; }
    bool echo() const { return m_echo; }

    // Main thread. A prompt still waiting is cancelled first.
    void ask(const QString& reason, const QString& prompt, bool echo, bool refused, Answer answer);
    Q_INVOKABLE void submit(const QString& secret);
    Q_INVOKABLE void cancel();
    // The authentication is over: a prompt kept up while its answer was
    // checked goes. One that waits for an answer stays (it belongs to an
    // authentication still running).
    void ended();

Q_SIGNALS:
    void canAuthenticateChanged();
    // When a prompt comes up, when it is answered, and when the check of
    // its answer is over.
    void askingChanged();

private:
    void finish(std::optional<QString> secret);

    OwnerCheck* m_owner = nullptr;
    Answer m_answer;
    bool m_checking = false;
    bool m_refused = false;
    QString m_reason;
    QString m_prompt;
    bool m_echo = false;
};
