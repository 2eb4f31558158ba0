/*
 * Keeps reminder requests in memory and posts each one through the desktop notification service
 * over D-Bus once its local wall-clock time has come. Public members queue their work onto the
 * scheduler's thread with invokeMethod. add() stores the request and runs check(), which posts
 * every due request in time order and rearms one single-shot timer. post() passes the server id
 * last returned for the same identifier so that the new notification replaces the old one; m_shown
 * is filled from Notify replies and emptied when the service closes a notification or changes
 * owner.
 */
#include "platform/desktop/dbusnotificationscheduler.h"

#include "platform/clock.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QMetaObject>
#include <QVariantMap>

#include <algorithm>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

DBusNotificationScheduler::DBusNotificationScheduler(std::chrono::milliseconds checkEvery,
                                                     QObject* parent)
    : QObject(parent), m_checkEvery(std::max(checkEvery, std::chrono::milliseconds(1))) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DBusNotificationScheduler::check);
}

DBusNotificationScheduler::DBusNotificationScheduler(const QDBusConnection& bus,
                                                     std::chrono::milliseconds checkEvery,
                                                     QObject* parent)
    : DBusNotificationScheduler(checkEvery, parent) {
    // Set before listen(), which dereferences m_bus.
    m_bus = bus;
    listen();
}

QDBusConnection& DBusNotificationScheduler::bus() {
    // Opens and hooks up the session bus once; later calls reuse the stored connection.
    if (!m_bus) {
        m_bus = QDBusConnection::sessionBus();
        listen();
    }
    return *m_bus;
}

void DBusNotificationScheduler::listen() {
    // Without a connection, neither the close signal nor the owner watch is hooked up.
    if (!m_bus->isConnected()) return;
    m_bus->connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                   SLOT(forget(uint, uint)));
    // A service that starts again numbers its notifications afresh; an old
    // number could then replace another program's notification.
    auto* watcher =
        new QDBusServiceWatcher(kService, *m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    // After a restart the old server ids mean nothing, so every remembered id is dropped.
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
        m_shown.clear();
        Q_EMIT shownChanged();
    });
}

void DBusNotificationScheduler::requestPermission(std::function<void(bool)> done) {
    // Runs on the scheduler's thread; the answer is whether GetServerInformation returns without
    // an error.
    QMetaObject::invokeMethod(this, [this, done = std::move(done)] {
        if (!bus().isConnected()) {
            if (done) done(false);
            return;
        }
        const QDBusMessage call = QDBusMessage::createMethodCall(
            kService, kPath, kInterface, QStringLiteral("GetServerInformation"));
        auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [done](QDBusPendingCallWatcher* w) {
                    if (done) done(!w->isError());
                    w->deleteLater();
                });
    });
}

void DBusNotificationScheduler::removeAllPending() {
    QMetaObject::invokeMethod(this, [this] {
        m_pending.clear();
        m_timer.stop();
    });
}

void DBusNotificationScheduler::add(const NotificationRequest& request) {
    QMetaObject::invokeMethod(this, [this, request] {
        // A time that does not exist on any calendar never comes.
        if (!fireTime(request).isValid()) return;
        // A request with a known identifier keeps its place in m_pending but takes the new
        // content. The check() that follows posts it at once if its time has already passed.
        auto same = std::find_if(m_pending.begin(), m_pending.end(),
                                 [&](const auto& r) { return r.identifier == request.identifier; });
        if (same != m_pending.end())
            *same = request;
        else
            m_pending.append(request);
        check();
    });
}

QDateTime DBusNotificationScheduler::fireTime(const NotificationRequest& request) {
    const QTime time(request.hour, request.minute);
    // An hour of 25, for example, gives an invalid QTime, so add() drops the request.
    if (!request.day.isValid() || !time.isValid()) return {};
    return Cal::at(request.day, time);
}

void DBusNotificationScheduler::check() {
    const QDateTime now = Cal::now();
    QList<std::pair<QDateTime, NotificationRequest>> due;
    // With checkEvery at 30000 ms, a request due in 12000 ms arms a precise 12000 ms timer; one
    // due in five minutes arms a coarse 30000 ms timer.
    qint64 untilNext = m_checkEvery.count();
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const QDateTime at = fireTime(*it);
        // This also catches times that passed while the machine slept.
        if (at <= now) {
            due.append({at, *it});
            it = m_pending.erase(it);
        } else {
            untilNext = std::min(untilNext, now.msecsTo(at));
            ++it;
        }
    }
    // Earliest first; requests due at the same instant keep their order in m_pending.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, request] : due)
        post(request);

    if (m_pending.isEmpty()) {
        m_timer.stop();
        return;
    }
    // Close to the time a precise timer keeps the minute; the coarse one
    // between checks lets the machine sleep.
    m_timer.setTimerType(untilNext < m_checkEvery.count() ? Qt::PreciseTimer : Qt::CoarseTimer);
    m_timer.start(std::chrono::milliseconds(std::max<qint64>(untilNext, 0)));
}

void DBusNotificationScheduler::post(const NotificationRequest& request) {
    if (!bus().isConnected()) return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints{{QStringLiteral("sound-name"), QStringLiteral("message-new-instant")}};
    if (!m_desktopEntry.isEmpty()) hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
    // Notify arguments: app name, id to replace (0 for a new one), no icon, summary, body, no
    // actions, hints, and -1 for the server's default timeout.
    call << QStringLiteral("Tillora") << m_shown.value(request.identifier, 0u) << QString()
         << request.title << request.body << QStringList() << hints << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, identifier = request.identifier](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<uint> reply = *w;
                // A failed reply leaves m_shown as it was but still emits shownChanged.
                if (reply.isValid()) m_shown.insert(identifier, reply.value());
                w->deleteLater();
                Q_EMIT shownChanged();
            });
}

void DBusNotificationScheduler::forget(uint serverId, uint) {
    // Every identifier mapped to the closed server id is dropped; the close reason is ignored.
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it.value() == serverId)
            it = m_shown.erase(it);
        else
            ++it;
    }
    Q_EMIT shownChanged();
}
