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
// submit() or cancel().
class LockModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made at start-up with the owner check")
    Q_PROPERTY(bool canAuthenticate READ canAuthenticate NOTIFY canAuthenticateChanged)
    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)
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

    bool asking() const { return bool(m_answer); }
    QString reason() const { return m_reason; }
    QString prompt() const { return m_prompt; }
    bool echo() const { return m_echo; }

    // Main thread. A prompt still waiting is cancelled first.
    void ask(const QString& reason, const QString& prompt, bool echo, Answer answer);
    Q_INVOKABLE void submit(const QString& secret);
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void canAuthenticateChanged();
    // When a prompt comes up and when it is answered.
    void askingChanged();

private:
    void finish(std::optional<QString> secret);

    OwnerCheck* m_owner = nullptr;
    Answer m_answer;
    QString m_reason;
    QString m_prompt;
    bool m_echo = false;
};
