#include "shell/lockmodel.h"

#include "platform/ownercheck.h"

LockModel::LockModel(QObject* parent) : QObject(parent) {}

LockModel::~LockModel() {
    // The owner check waits for every prompt it started; tell it the person
    // went away.
    if (m_answer) std::exchange(m_answer, nullptr)(std::nullopt);
}

void LockModel::setOwnerCheck(OwnerCheck* owner) {
    m_owner = owner;
    Q_EMIT canAuthenticateChanged();
}

bool LockModel::canAuthenticate() const {
    return m_owner && m_owner->canAuthenticate();
}

void LockModel::refresh() {
    Q_EMIT canAuthenticateChanged();
}

void LockModel::ask(const QString& reason, const QString& prompt, bool echo, bool refused,
                    Answer answer) {
    if (m_answer) std::exchange(m_answer, nullptr)(std::nullopt);
    m_reason = reason;
    m_prompt = prompt.trimmed();
    m_echo = echo;
    m_refused = refused;
    m_checking = false;
    m_answer = std::move(answer);
    Q_EMIT askingChanged();
}

void LockModel::ended() {
    if (!m_checking) return;
    m_checking = false;
    m_refused = false;
    m_prompt.clear();
    Q_EMIT askingChanged();
}

void LockModel::submit(const QString& secret) {
    finish(secret);
}

void LockModel::cancel() {
    finish(std::nullopt);
}

void LockModel::finish(std::optional<QString> secret) {
    if (!m_answer) return;
    Answer answer = std::exchange(m_answer, nullptr);
    // An answer keeps the prompt up until it is checked; a cancel ends it.
    m_checking = secret.has_value();
    m_refused = false;
    if (!m_checking) m_prompt.clear();
    Q_EMIT askingChanged();
    answer(std::move(secret));
}
