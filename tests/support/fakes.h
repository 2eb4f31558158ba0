#pragma once

#include "platform/notifications.h"
#include "platform/ownercheck.h"
#include "platform/singlewriter.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <functional>
#include <memory>

// An owner check whose answers the test sets. authenticate() keeps the
// callback until the test answers it, as a real prompt would.
class FakeOwnerCheck final : public OwnerCheck {
public:
    bool available = true;
    QList<QString> reasons; // every reason shown, in order
    std::function<void(bool)> pending;

    bool canAuthenticate() const override { return available; }
    void authenticate(const QString& reason, std::function<void(bool)> done) override {
        reasons.append(reason);
        pending = std::move(done);
    }
    // Answers the outstanding prompt (true: the owner authenticated).
    void answer(bool ok) {
        auto done = std::move(pending);
        pending = nullptr;
        if (done) done(ok);
    }
};

// Records what the reminders ask of the desktop; safe from any thread.
class FakeNotificationScheduler final : public NotificationScheduler {
public:
    void requestPermission(std::function<void(bool)> done) override {
        {
            QMutexLocker lock(&m_mutex);
            ++m_permissionRequests;
        }
        if (done) done(true);
    }
    void removeAllPending() override {
        QMutexLocker lock(&m_mutex);
        m_pending.clear();
        ++m_removals;
    }
    void add(const NotificationRequest& request) override {
        QMutexLocker lock(&m_mutex);
        for (auto& r : m_pending) {
            if (r.identifier == request.identifier) {
                r = request;
                return;
            }
        }
        m_pending.append(request);
    }

    QList<NotificationRequest> pending() const {
        QMutexLocker lock(&m_mutex);
        return m_pending;
    }
    int removals() const {
        QMutexLocker lock(&m_mutex);
        return m_removals;
    }
    int permissionRequests() const {
        QMutexLocker lock(&m_mutex);
        return m_permissionRequests;
    }

private:
    mutable QMutex m_mutex;
    QList<NotificationRequest> m_pending;
    int m_removals = 0;
    int m_permissionRequests = 0;
};

// A single-writer claim that answers as the test says.
class FakeSingleWriter final : public SingleWriter {
public:
    explicit FakeSingleWriter(Claim answer) : answer(answer) {}
    Claim answer;
    // Shared, so that it can be read after the writer is gone.
    std::shared_ptr<int> claims = std::make_shared<int>(0);
    QString lockPath = QStringLiteral("/data/VLQ Tillora/tillora.lock");
    QString why = QStringLiteral("Input/output error"); // for NotYet and Unguarded

    Claim claim() override {
        ++*claims;
        return answer;
    }
    QString path() const override { return lockPath; }
    QString failure() const override {
        return answer == Claim::Unguarded || answer == Claim::NotYet ? why : QString();
    }
};
