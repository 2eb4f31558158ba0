// Runs on a private session bus (dbus-run-session, see CMakeLists.txt). A fake
// notification service on a connection of its own records what the
// scheduler posts; a FixedClock stands in for the wall clock, so "now" can
// jump the way it does after a suspend or when the clock or zone is set.

#include "platform/desktop/dbusnotificationscheduler.h"

#include "platform/clock.h"
#include "tests/support/times.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QThread>
#include <QtTest>

#include <memory>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// Passed to every scheduler here as its check interval. settle() waits ten of these, which is 200
// ms, so a jump of the clock is seen by several checks before a test looks at what was posted.
constexpr auto kCheckEvery = 20ms;

// One Notify call as the fake received it. The id is the number the fake answered, so a later
// post's replaces can be compared with an earlier post's id.
struct Posted {
    QString app;
    uint replaces = 0;
    QString title;
    QString body;
    QVariantMap hints;
    uint id = 0; // what the service answered
};

} // namespace

// The part of org.freedesktop.Notifications that the scheduler uses.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Appended in call order, so tests can compare the sequence of titles as well as the count.
    QList<Posted> posted;

public Q_SLOTS:
    // A nonzero replaces is answered with that same number; otherwise a fresh number comes from
    // the counter. For example, the first new post gets 1, a post replacing 1 gets 1 again, and
    // the next new post gets 2.
    uint Notify(const QString& app, uint replaces, const QString& /*icon*/, const QString& title,
                const QString& body, const QStringList& /*actions*/, const QVariantMap& hints,
                int /*timeout*/) {
        const uint id = replaces ? replaces : ++m_last;
        posted.append({app, replaces, title, body, hints, id});
        return id;
    }
    // Under QtDBus, the non-const reference parameters become extra output arguments of the call,
    // after the returned name.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }
    // Emits the closed signal as if the person dismissed the notification.
    // sameIdentifierReplacesWhatIsShown expects the scheduler to answer it with shownChanged.
    void CloseNotification(uint id) { Q_EMIT NotificationClosed(id, 3); }

Q_SIGNALS:
    void NotificationClosed(uint id, uint reason);

private:
    // Last number handed out. It is never reset, so numbers keep rising even after the fake server
    // stops and starts again.
    uint m_last = 0;
};

// The fake service, on its own connection to the private bus.
class FakeServer {
public:
    // Uses a named connection of its own rather than sessionBus(), so the scheduler's calls travel
    // through the bus daemon like calls to a real server. The object is registered before the name
    // is claimed, so the name never points at a connection without the object.
    FakeServer() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name())) {
        m_bus.registerObject(kPath, &service,
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        start();
    }
    // Undoes the constructor in reverse. Disconnecting the named connection lets the next test's
    // FakeServer open a fresh one under the same name.
    ~FakeServer() {
        stop();
        m_bus.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(name());
    }
    // Returns whether the name was claimed. The restart case stops the server and then checks that
    // claiming the name again succeeds.
    bool start() { return m_bus.registerService(kService); }
    void stop() { m_bus.unregisterService(kService); }
    // Shuts a notification the way a person would.
    void close(uint id) { service.CloseNotification(id); }

    // Public so tests can read posted directly.
    FakeNotifications service;

private:
    static QString name() { return QStringLiteral("fake-notification-server"); }
    QDBusConnection m_bus;
};

namespace {

// The body is the same for every request and minute defaults to 0, so rows differ only in
// identifier, title, day and time.
NotificationRequest request(const QString& identifier, const QString& title, QDate day, int hour,
                            int minute = 0) {
    return {.identifier = identifier,
            .title = title,
            .body = QStringLiteral("$120.00 · autopay is on"),
            .day = day,
            .hour = hour,
            .minute = minute};
}

// Reduces the recorded posts to their titles for order-sensitive comparisons.
QStringList titles(const QList<Posted>& posted) {
    QStringList out;
    for (const Posted& p : posted)
        out << p.title;
    return out;
}

// Long enough for several checks and the bus round trips behind them.
void settle() {
    // qWait keeps the event loop running, so the scheduler's timer and the D-Bus replies are
    // processed during the wait.
    QTest::qWait(int(kCheckEvery.count()) * 10);
}

const QDate kDue(2024, 3, 11);

} // namespace

class DBusNotificationSchedulerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test needs the private bus and the Berlin zone; failing here stops the run with the
    // reason instead of timeouts later.
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "run through ctest, which starts a private session bus");
        QVERIFY(berlinZone().isValid());
    }

    // Both requests fall on kDue, at 09:00 and 09:30, while the clock starts the day before at
    // 10:00, so nothing is due yet.
    void postsWhenTheClockReachesTheTime() {
        FakeServer server;
        FixedClock clock(QDateTime(kDue.addDays(-1), QTime(10, 0), berlinZone()), berlinZone());
        ScopedClock scoped(clock);
        DBusNotificationScheduler scheduler(QDBusConnection::sessionBus(), kCheckEvery);
        scheduler.setDesktopEntry(QStringLiteral("tillora"));

        scheduler.add(request(QStringLiteral("A-0"), QStringLiteral("Rent is due today"), kDue, 9));
        scheduler.add(
            request(QStringLiteral("B-0"), QStringLiteral("Power is due today"), kDue, 9, 30));
        settle();
        QVERIFY(server.service.posted.isEmpty());

        // As after a night of sleep: the next check finds it is 09:00.
        clock.setNow(QDateTime(kDue, QTime(9, 0), berlinZone()));
        // After the jump to 09:00, only the 09:00 request is due; the 09:30 one must still wait.
        QTRY_COMPARE(server.service.posted.size(), 1);
        const Posted& rent = server.service.posted.first();
        // The expected app name is not the desktop entry that was set, which checks the two are
        // sent separately.
        QCOMPARE(rent.app, QStringLiteral("Tillora"));
        QCOMPARE(rent.title, QStringLiteral("Rent is due today"));
        QCOMPARE(rent.body, QStringLiteral("$120.00 · autopay is on"));
        QCOMPARE(rent.replaces, 0u);
        QVERIFY(rent.hints.contains(QStringLiteral("sound-name")));
        QCOMPARE(rent.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("tillora"));
        // The settle lets more checks run, and the exact list proves the rent was not posted a
        // second time.
        settle();
        QCOMPARE(titles(server.service.posted), QStringList{QStringLiteral("Rent is due today")});

        // Hours later, and each one is posted once only.
        clock.setNow(QDateTime(kDue, QTime(15, 0), berlinZone()));
        // At 15:00 the 09:30 request is past due and is posted. Rent, already shown, stays at one
        // post.
        QTRY_COMPARE(server.service.posted.size(), 2);
        settle();
        QCOMPARE(titles(server.service.posted),
                 (QStringList{QStringLiteral("Rent is due today"),
                              QStringLiteral("Power is due today")}));
    }

    // The wall-clock time stays; the instant moves with the zone.
    void followsTheTimeZone_data() {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("zoneBefore");
        QTest::addColumn<QString>("zoneAfter");
        QTest::addColumn<bool>("posted");
        // 07:30 UTC is 08:30 in London and 09:30 in Berlin (summer time).
        const QDateTime instant = utcTime(2024, 6, 1, 7, 30);
        QTest::newRow("moved east past 09:00") << instant << QStringLiteral("Europe/London")
                                               << QStringLiteral("Europe/Berlin") << true;
        QTest::newRow("moved west, still before 09:00")
            << instant << QStringLiteral("Europe/London") << QStringLiteral("America/New_York")
            << false;
    }

    // Both clocks hold the same instant and differ only in zone. 07:30 UTC is 09:30 in Berlin, at
    // or past 09:00, so the notification is posted; in New York (UTC−4 in June) it is 03:30, so
    // nothing is posted.
    void followsTheTimeZone() {
        QFETCH(QDateTime, instant);
        QFETCH(QString, zoneBefore);
        QFETCH(QString, zoneAfter);
        QFETCH(bool, posted);

        FakeServer server;
        const FixedClock before(instant, QTimeZone(zoneBefore.toUtf8()));
        const FixedClock after(instant, QTimeZone(zoneAfter.toUtf8()));
        // The optional lets the scope be replaced mid-test. reset() ends the old scope before
        // emplace() starts the new one, so two scopes are never alive at once.
        std::optional<ScopedClock> scoped;
        scoped.emplace(before);
        DBusNotificationScheduler scheduler(QDBusConnection::sessionBus(), kCheckEvery);
        scheduler.add(request(QStringLiteral("A-0"), QStringLiteral("Rent is due today"),
                              QDate(2024, 6, 1), 9));
        settle();
        QVERIFY(server.service.posted.isEmpty());

        scoped.reset();
        scoped.emplace(after);
        // Only the row that expects a post waits for it. Both rows then settle and check the exact
        // count, so a late post in the other row also fails.
        if (posted) QTRY_COMPARE(server.service.posted.size(), 1);
        settle();
        QCOMPARE(server.service.posted.size(), posted ? 1 : 0);
    }

    // removeAllPending drops A-1 "Old title" and B-0. The second add of A-1, at 10:00, takes the
    // place of the first at 09:00, so at 09:00 only C-0 is posted. Neither "Old title" nor "Gone"
    // ever appears.
    void sameIdentifierReplacesWhatIsPending() {
        FakeServer server;
        FixedClock clock(QDateTime(kDue, QTime(8, 0), berlinZone()), berlinZone());
        ScopedClock scoped(clock);
        DBusNotificationScheduler scheduler(QDBusConnection::sessionBus(), kCheckEvery);

        scheduler.add(request(QStringLiteral("A-1"), QStringLiteral("Old title"), kDue, 9));
        scheduler.add(request(QStringLiteral("B-0"), QStringLiteral("Gone"), kDue, 9));
        scheduler.removeAllPending();
        scheduler.add(
            request(QStringLiteral("A-1"), QStringLiteral("Rent is due in 1 day"), kDue, 9));
        scheduler.add(
            request(QStringLiteral("A-1"), QStringLiteral("Rent is due in 2 days"), kDue, 10));
        scheduler.add(
            request(QStringLiteral("C-0"), QStringLiteral("Phone is due today"), kDue, 9));

        clock.setNow(QDateTime(kDue, QTime(9, 0), berlinZone()));
        QTRY_COMPARE(server.service.posted.size(), 1);
        QCOMPARE(server.service.posted.first().title, QStringLiteral("Phone is due today"));
        clock.setNow(QDateTime(kDue, QTime(10, 0), berlinZone()));
        QTRY_COMPARE(server.service.posted.size(), 2);
        settle();
        QCOMPARE(titles(server.service.posted),
                 (QStringList{QStringLiteral("Phone is due today"),
                              QStringLiteral("Rent is due in 2 days")}));
    }

    void sameIdentifierReplacesWhatIsShown() {
        FakeServer server;
        FixedClock clock(QDateTime(kDue, QTime(8, 0), berlinZone()), berlinZone());
        ScopedClock scoped(clock);
        DBusNotificationScheduler scheduler(QDBusConnection::sessionBus(), kCheckEvery);
        // Adds a request and lets its time come; the post the service saw,
        // once its answer with the service's number is back.
        auto postAt = [&](int hour, const QString& identifier) -> std::optional<Posted> {
            const qsizetype before = server.service.posted.size();
            // The spy is created before the add, so a shownChanged that arrives quickly is not
            // missed.
            QSignalSpy answered(&scheduler, &DBusNotificationScheduler::shownChanged);
            scheduler.add(request(identifier, identifier, kDue, hour));
            clock.setNow(QDateTime(kDue, QTime(hour, 0), berlinZone()));
            // If the post or the answer does not arrive within qWaitFor's default timeout, the
            // lambda returns nullopt, and the caller's QVERIFY fails.
            if (!QTest::qWaitFor([&] {
                    return server.service.posted.size() == before + 1 && !answered.isEmpty();
                }))
                return std::nullopt;
            return server.service.posted.last();
        };
        const QString a = QStringLiteral("A-0"), b = QStringLiteral("B-0");

        const std::optional<Posted> first = postAt(9, a);
        QVERIFY(first);
        // A-0 posts as new and gets number 1. Posting A-0 again replaces 1. B-0 is a different
        // identifier, so it is new and gets 2.
        QCOMPARE(first->replaces, 0u);
        const std::optional<Posted> again = postAt(10, a);
        QVERIFY(again);
        QCOMPARE(again->replaces, first->id);
        const std::optional<Posted> other = postAt(11, b);
        QVERIFY(other);
        QCOMPARE(other->replaces, 0u);

        // Once the person closed it, a new one stands on its own.
        QSignalSpy closed(&scheduler, &DBusNotificationScheduler::shownChanged);
        // After number 1 is closed, the scheduler no longer holds a shown number for A-0, so its
        // next post has replaces 0. The fake then hands out 3.
        server.close(first->id);
        QVERIFY(closed.wait());
        const std::optional<Posted> afterClose = postAt(12, a);
        QVERIFY(afterClose);
        QCOMPARE(afterClose->replaces, 0u);

        // A service that starts again numbers afresh: old numbers are forgotten.
        const std::optional<Posted> otherAgain = postAt(13, b);
        QVERIFY(otherAgain);
        QCOMPARE(otherAgain->replaces, other->id);
        // Two shownChanged signals are expected: one when the name goes away and one when it
        // returns. After that, B-0's number 2 is forgotten and its next post is new.
        QSignalSpy restarted(&scheduler, &DBusNotificationScheduler::shownChanged);
        server.stop();
        QVERIFY(server.start());
        // It went, and came back.
        QTRY_COMPARE(restarted.count(), 2);
        const std::optional<Posted> afterRestart = postAt(14, b);
        QVERIFY(afterRestart);
        QCOMPARE(afterRestart->replaces, 0u);
    }

    // The calls come from a plain std::thread with no event loop. The permission callback is still
    // awaited with QTRY_VERIFY after join, so it arrives through the main thread's event loop.
    void callableFromAnyThread() {
        FakeServer server;
        FixedClock clock(QDateTime(kDue, QTime(8, 0), berlinZone()), berlinZone());
        ScopedClock scoped(clock);
        DBusNotificationScheduler scheduler(QDBusConnection::sessionBus(), kCheckEvery);
        scheduler.add(request(QStringLiteral("old-0"), QStringLiteral("Old"), kDue, 9));

        std::optional<bool> permission;
        std::thread worker([&] {
            scheduler.removeAllPending();
            // Added from 09:29 down to 09:00. At 12:00 all thirty are due together, and the
            // expected list 0..29 shows that posting follows their times, not the order they were
            // added.
            for (int i = 29; i >= 0; --i) // latest first
                scheduler.add(request(QStringLiteral("bill%1-0").arg(i),
                                      QStringLiteral("Bill %1").arg(i), kDue, 9, i));
            scheduler.requestPermission([&](bool ok) { permission = ok; });
        });
        worker.join();
        QTRY_VERIFY(permission.has_value());
        QVERIFY(*permission);

        clock.setNow(QDateTime(kDue, QTime(12, 0), berlinZone()));
        QTRY_COMPARE(server.service.posted.size(), 30);
        settle();
        QStringList expected;
        for (int i = 0; i < 30; ++i)
            expected << QStringLiteral("Bill %1").arg(i); // in order of their times
        QCOMPARE(titles(server.service.posted), expected);
    }

    // Nobody is there to show anything: no crash, no complaint, a "no".
    void withoutAService_data() {
        QTest::addColumn<bool>("connected");
        QTest::newRow("bus without the service") << true;
        QTest::newRow("no bus at all") << false;
    }

    // The name must be free here, so every earlier FakeServer has released it. A connection named
    // "none" was never opened, so it reports not connected.
    void withoutAService() {
        QFETCH(bool, connected);
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
        const QDBusConnection bus =
            connected ? QDBusConnection::sessionBus() : QDBusConnection(QStringLiteral("none"));
        QCOMPARE(bus.isConnected(), connected);

        FixedClock clock(QDateTime(kDue, QTime(8, 0), berlinZone()), berlinZone());
        ScopedClock scoped(clock);
        DBusNotificationScheduler scheduler(bus, kCheckEvery);
        std::optional<bool> permission;
        scheduler.requestPermission([&](bool ok) { permission = ok; });
        QTRY_VERIFY(permission.has_value());
        QVERIFY(!*permission);

        // A-0 falls due while no service exists; the check at 09:00 drops it.
        scheduler.add(request(QStringLiteral("A-0"), QStringLiteral("Rent is due today"), kDue, 9));
        clock.setNow(QDateTime(kDue, QTime(9, 0), berlinZone()));
        settle();

        // The service appears later: what was due went nowhere and stays gone.
        FakeServer server;
        scheduler.add(
            request(QStringLiteral("B-0"), QStringLiteral("Power is due today"), kDue, 9, 30));
        clock.setNow(QDateTime(kDue, QTime(9, 30), berlinZone()));
        if (connected) {
            QTRY_COMPARE(server.service.posted.size(), 1);
            QCOMPARE(server.service.posted.first().title, QStringLiteral("Power is due today"));
        }
        settle();
        QCOMPARE(server.service.posted.size(), connected ? 1 : 0);
    }
};

// Uses a QCoreApplication, so the D-Bus connections and timers have an event loop without a GUI.
QTEST_GUILESS_MAIN(DBusNotificationSchedulerTest)
#include "dbusnotificationscheduler_test.moc"
