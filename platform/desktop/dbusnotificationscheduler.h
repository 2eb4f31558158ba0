#pragma once

#include "platform/notifications.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

// Posts the pending requests through the desktop's notification service
// (org.freedesktop.Notifications) when their time comes, while the program
// runs. The requests live in memory only.
//
// A request is posted once, at the first check that finds its time has come
// (also when that time passed while the machine slept), and then forgotten.
// Each request's instant is worked out afresh from its wall-clock time at
// every check, and the checks run at least every `checkEvery`: a timer counts
// neither the time the machine sleeps nor a change of the clock or the time
// zone, so one long timer would fire late or never.
//
// The members of NotificationScheduler may be called from any thread; the
// work happens on the thread the scheduler lives on, which needs an event
// loop. When no notification service answers, nothing is shown and nothing
// is reported.
class DBusNotificationScheduler final : public QObject, public NotificationScheduler {
    Q_OBJECT
public:
    // Opens the session bus only when a member first needs it: opening it
    // waits for the bus daemon, and where none runs yet D-Bus starts one,
    // which takes longer still. Made at start-up, the scheduler costs
    // nothing until the first reminder or permission request.
    explicit DBusNotificationScheduler(
        std::chrono::milliseconds checkEvery = std::chrono::seconds(30), QObject* parent = nullptr);
    // Talks through `bus`.
    explicit DBusNotificationScheduler(
        const QDBusConnection& bus, std::chrono::milliseconds checkEvery = std::chrono::seconds(30),
        QObject* parent = nullptr);

    // There is no permission to ask for here: answers whether a notification
    // service is there, on the scheduler's thread.
    void requestPermission(std::function<void(bool)> done) override;
    void removeAllPending() override;
    void add(const NotificationRequest& request) override;

    // The desktop entry (its file name without ".desktop") that every
    // notification names, so that the desktop shows it as the program's.
    void setDesktopEntry(const QString& name) { m_desktopEntry = name; }

Q_SIGNALS:
    // What the scheduler knows of the notifications on screen may have
    // changed: the service answered a post, closed a notification, or went
    // or came.
    void shownChanged();

private Q_SLOTS:
    void forget(uint serverId, uint reason);

private:
    // Posts every request whose time has come and arms the timer for the
    // next check.
    void check();
    void post(const NotificationRequest& request);
    static QDateTime fireTime(const NotificationRequest& request);
    // The bus, opened and hooked up on first use when none was given.
    QDBusConnection& bus();
    void listen();

    std::optional<QDBusConnection> m_bus;
    std::chrono::milliseconds m_checkEvery;
    QList<NotificationRequest> m_pending;
    // What the service calls the notifications it shows, so that a later one
    // with the same identifier takes the place of the one still on screen.
    QHash<QString, uint> m_shown;
    QTimer m_timer;
    QString m_desktopEntry;
};
