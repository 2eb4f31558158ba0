/*
 * Tests ReminderRebuilder, which turns bills into scheduled notifications. rebuild removes
 * everything pending, then adds, for each bill, one reminder on the due day and one remindDays
 * earlier, both at 09:00 local, skipping reminders already past and taking no more than 30 bills.
 * Each identifier is the bill's uppercase UUID and the day count. request waits out a one-second
 * quiet period and rebuilds once, over the bills of the last request. The store test checks that
 * saving a book triggers such a rebuild over its active bills in due order.
 */
#include "book/reminders.h"
#include "tests/book/store_fixture.h"
#include "tests/support/manualtimers.h"
#include "tests/support/times.h"

#include <QRegularExpression>

using namespace std::chrono_literals;

using namespace storetest;

namespace {

// remindDays is the only reminder setting each case varies; the amount defaults to 1250 so the
// body reads "$1,250.00".
Bill bill(const QString& name, const QDateTime& due, qint64 remindDays, bool autopay = false,
          Decimal amount = "1250"_dec) {
    return Bill{
        .name = name, .amount = amount, .due = due, .autopay = autopay, .remindDays = remindDays};
}

// Noon in New York is well inside the same calendar day in either zone, so the due day is
// unambiguous.
QDateTime newYorkNoon(const QDate& day) {
    return QDateTime(day, QTime(12, 0), newYorkZone()).toUTC();
}

// Builds the identifier the rebuilder gives the reminder days before a bill's due date.
QString idOf(const Bill& b, int days) {
    return b.id.toString(QUuid::WithoutBraces).toUpper() + "-" + QString::number(days);
}

class Reminders : public ::testing::Test {
protected:
    Reminders() {
        // US English in the environment makes the bodies format amounts as "$1,250.00".
        ensureCoreApplication();
        qputenv("LC_ALL", "en_US.UTF-8");
    }
    // 10 May 2026, 10:00 in New York.
    FixedClock clock{newYorkTime(2026, 5, 10, 10), newYorkZone()};
    // Follows clock in declaration order, so the clock is built before ScopedClock installs it.
    ScopedClock scoped{clock};
    FakeNotificationScheduler scheduler;
};

struct Expected {
    int days;
    QDate day;
    QString title;
};

struct RebuildCase {
    const char* label;
    QDateTime now;
    QDateTime due;
    qint64 remindDays;
    QList<Expected> expected;
};

void PrintTo(const RebuildCase& c, std::ostream* os) {
    *os << c.label;
}

class ReminderRebuild : public Reminders, public ::testing::WithParamInterface<RebuildCase> {};

// The fixed clock is moved to the case's now, so which reminders lie ahead is judged from it.
TEST_P(ReminderRebuild, MakesTheRemindersThatLieAhead) {
    const RebuildCase c = GetParam();
    clock.setNow(c.now);
    const Bill b = bill("Rent", c.due, c.remindDays);
    ReminderRebuilder::rebuild(scheduler, {b}, "USD");

    const QList<NotificationRequest> got = scheduler.pending();
    // Pending reminders come in order: due-day first, then the earlier one.
    ASSERT_EQ(got.size(), c.expected.size());
    for (int i = 0; i < got.size(); ++i) {
        const Expected& e = c.expected[i];
        EXPECT_EQ(got[i], (NotificationRequest{.identifier = idOf(b, e.days),
                                               .title = e.title,
                                               .body = "$1,250.00 · open Tillora to mark it paid",
                                               .day = e.day,
                                               .hour = 9,
                                               .minute = 0}))
            << i;
    }
}

// A reminder is dropped once its 09:00 has passed: on the due day, 09:30 gives nothing and 08:00
// still gives the due-day one. Zero or negative remindDays give only the due-day reminder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReminderRebuild,
    ::testing::Values(
        // The reminder three days before lies in the past.
        RebuildCase{"TomorrowWithThreeDays",
                    newYorkTime(2026, 5, 10, 10),
                    newYorkTime(2026, 5, 11, 0),
                    3,
                    {{0, QDate(2026, 5, 11), "Rent is due today"}}},
        RebuildCase{"FiveDaysWithOne",
                    newYorkTime(2026, 5, 10, 10),
                    newYorkTime(2026, 5, 15, 0),
                    1,
                    {{0, QDate(2026, 5, 15), "Rent is due today"},
                     {1, QDate(2026, 5, 14), "Rent is due in 1 day"}}},
        RebuildCase{"FiveDaysWithTwo",
                    newYorkTime(2026, 5, 10, 10),
                    newYorkTime(2026, 5, 15, 0),
                    2,
                    {{0, QDate(2026, 5, 15), "Rent is due today"},
                     {2, QDate(2026, 5, 13), "Rent is due in 2 days"}}},
        RebuildCase{"RemindDaysZero",
                    newYorkTime(2026, 5, 10, 10),
                    newYorkTime(2026, 5, 15, 0),
                    0,
                    {{0, QDate(2026, 5, 15), "Rent is due today"}}},
        RebuildCase{"RemindDaysNegative",
                    newYorkTime(2026, 5, 10, 10),
                    newYorkTime(2026, 5, 15, 0),
                    -2,
                    {{0, QDate(2026, 5, 15), "Rent is due today"}}},
        RebuildCase{"DueDayAtHalfPastNine",
                    newYorkTime(2026, 5, 15, 9, 30),
                    newYorkTime(2026, 5, 15, 0),
                    0,
                    {}},
        RebuildCase{"DueDayAtEight",
                    newYorkTime(2026, 5, 15, 8),
                    newYorkTime(2026, 5, 15, 18),
                    0,
                    {{0, QDate(2026, 5, 15), "Rent is due today"}}},
        RebuildCase{"Overdue", newYorkTime(2026, 5, 10, 10), newYorkTime(2026, 5, 1, 0), 3, {}},
        // Late evening in New York is the next day in UTC: days are local.
        RebuildCase{"LocalDayOfALateDueTime",
                    newYorkTime(2026, 5, 10, 10),
                    newYorkTime(2026, 5, 15, 23, 30),
                    1,
                    {{0, QDate(2026, 5, 15), "Rent is due today"},
                     {1, QDate(2026, 5, 14), "Rent is due in 1 day"}}},
        // Clocks go forward on 8 March; 09:00 still means 09:00 there.
        RebuildCase{"AcrossDaylightSaving",
                    newYorkTime(2026, 3, 1, 10),
                    newYorkTime(2026, 3, 9, 0),
                    1,
                    {{0, QDate(2026, 3, 9), "Rent is due today"},
                     {1, QDate(2026, 3, 8), "Rent is due in 1 day"}}},
        // A reminder day that the calendar cannot reach is skipped.
        RebuildCase{"ReminderDayOutOfRange",
                    newYorkTime(2026, 5, 10, 10),
                    newYorkTime(2026, 5, 15, 0),
                    qint64(1) << 50,
                    {{0, QDate(2026, 5, 15), "Rent is due today"}}}),
    [](const auto& info) { return std::string(info.param.label); });

// The currency passed in, not the environment, sets the amount's symbol, and autopay changes the
// body's second half.
TEST_F(Reminders, BodyNamesAutopayAndUsesTheGivenCurrency) {
    const Bill b = bill("Phone", newYorkTime(2026, 5, 20, 12), 0, true, "45.5"_dec);
    ReminderRebuilder::rebuild(scheduler, {b}, "EUR");
    ASSERT_EQ(scheduler.pending().size(), 1);
    EXPECT_EQ(scheduler.pending()[0].body, "€45.50 · autopay is on");
    EXPECT_TRUE(
        QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}-0$")
            .match(scheduler.pending()[0].identifier)
            .hasMatch());
}

// The stale entry disappears even though no bill matches it, because each rebuild removes
// everything first; removals counts one per rebuild. The 31st bill gets no reminder, and
// rebuilding with no bills leaves none.
TEST_F(Reminders, OnlyTheFirstThirtyBillsAndNothingStale) {
    scheduler.add(NotificationRequest{.identifier = "stale-0", .title = "Deleted bill"});
    QList<Bill> bills;
    for (int i = 0; i < 31; ++i)
        bills.append(bill(QString::number(i), newYorkNoon(QDate(2026, 5, 11).addDays(i)), 0));
    ReminderRebuilder::rebuild(scheduler, bills, "USD");
    const QList<NotificationRequest> got = scheduler.pending();
    ASSERT_EQ(got.size(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(got[i].identifier, idOf(bills[i], 0));
    EXPECT_EQ(scheduler.removals(), 1);

    ReminderRebuilder::rebuild(scheduler, {}, "USD");
    EXPECT_TRUE(scheduler.pending().isEmpty());
    EXPECT_EQ(scheduler.removals(), 2);
}

TEST_F(Reminders, ABurstOfRequestsGivesOneRebuildOverTheLastBills) {
    ManualTimers timers;
    ScopedTimers installed(timers);
    ReminderRebuilder rebuilder(scheduler);
    // The rebuilder sets a single one-second timer when it is built.
    EXPECT_EQ(timers.intervals(), std::vector{std::chrono::milliseconds(1s)});
    for (int i = 1; i <= 5; ++i) {
        rebuilder.request(
            {bill(QStringLiteral("Version %1").arg(i), newYorkTime(2026, 5, 20, 12), 0)}, "USD");
        // Each request restarts the quiet second, so nothing fires between requests 100 ms apart.
        EXPECT_EQ(timers.advance(100ms), 0);
    }
    // Still waiting out the quiet second after the fifth request.
    EXPECT_EQ(timers.advance(899ms), 0);
    EXPECT_EQ(scheduler.removals(), 0);
    EXPECT_FALSE(rebuilder.isIdle());

    // advance returns how many timers fired. Exactly 1000 ms after the fifth request the rebuild
    // starts, and the loop waits until the rebuilder reports idle.
    EXPECT_EQ(timers.advance(1ms), 1);
    ASSERT_TRUE(spinUntil([&] { return rebuilder.isIdle(); }));
    EXPECT_EQ(scheduler.removals(), 1);
    ASSERT_EQ(scheduler.pending().size(), 1);
    EXPECT_EQ(scheduler.pending()[0].title, "Version 5 is due today");
}

// Ending the rebuilder carries out a waiting request at once, so its bills are not lost.
TEST_F(Reminders, APendingRebuildStillRunsWhenTheRebuilderEnds) {
    {
        ReminderRebuilder rebuilder(scheduler);
        rebuilder.request({bill("Water", newYorkTime(2026, 5, 20, 12), 0)}, "USD");
    }
    EXPECT_EQ(scheduler.removals(), 1);
    EXPECT_EQ(scheduler.pending().size(), 1);
}

// The store asks for a rebuild after its changes, over its active bills in
// due order: book order does not decide which 30 get reminders.
TEST_F(StoreTest, ChangesRebuildTheRemindersOfTheActiveBillsByDueDate) {
    // The timers are installed before the store opens, so the store's rebuilder uses them and the
    // test can step its quiet second.
    ManualTimers timers;
    ScopedTimers installed(timers);
    auto store = open();
    Book book = store->book();
    // Bills go in latest due first, so taking the first 30 in book order would keep bill 30 and
    // drop bill 0.
    for (int i = 30; i >= 0; --i) // latest due first in the book
        book.bills.append(bill(QString::number(i), newYorkNoon(QDate(2026, 5, 11).addDays(i)), 0));
    // Inactive, and due within the window, so it would get a reminder if inactive bills counted.
    Bill finished = bill("Finished", newYorkTime(2026, 5, 12, 12), 0);
    finished.active = false;
    book.bills.append(finished);
    store->setBook(book);
    EXPECT_TRUE(notifications.pending().isEmpty()) << "before the quiet second is over";

    EXPECT_EQ(timers.advance(1s), 1);
    // The rebuild removes all, then adds the 30: done once all 30 are there.
    ASSERT_TRUE(spinUntil([&] { return notifications.pending().size() >= 30; }));
    EXPECT_EQ(notifications.removals(), 1);
    const QList<NotificationRequest> got = notifications.pending();
    ASSERT_EQ(got.size(), 30);
    QStringList titles;
    for (const NotificationRequest& r : got)
        titles.append(r.title);
    // Sorted by due date, bills 0 to 29 get reminders and bill 30, the latest, is left out.
    EXPECT_EQ(titles.first(), "0 is due today");
    EXPECT_EQ(titles.last(), "29 is due today");
    EXPECT_FALSE(titles.contains("30 is due today"));
    EXPECT_FALSE(titles.contains("Finished is due today"));
}

} // namespace
