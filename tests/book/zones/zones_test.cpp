// The calendar as the program meets it on a user's machine: the process's
// own time zone is the user's zone. Each CTest entry runs this binary with
// TZ set to one zone of the table, and only that zone's cases run, each on
// the day its clocks jump forward; or to a value that the C library reads
// and Qt does not (tests/support/unreadzones.h), where the program reckons
// in the zone the C library uses.

#include "book/codec.h"
#include "book/reminders.h"
#include "book/store.h"
#include "csvimport/importer.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "tests/support/application.h"
#include "tests/support/decimal.h"
#include "tests/support/fakes.h"
#include "tests/support/printers.h"
#include "tests/support/unreadzones.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>

namespace {

struct Zone {
    const char* name; // the test name and the TZ the entry sets
    const char* id;
    QDate gapDay;   // the clocks jump forward on this day...
    QTime inGap;    // ...over this wall time...
    QTime afterGap; // ...to this one
};

// Gaps at 02:00, at midnight, and one of half an hour. Each day is at most
// the 28th, so that a month before it and a month after it keep the day.
const Zone kZones[] = {
    {"NewYork", "America/New_York", QDate(2026, 3, 8), QTime(2, 30), QTime(3, 0)},
    {"Berlin", "Europe/Berlin", QDate(2027, 3, 28), QTime(2, 30), QTime(3, 0)},
    {"Santiago", "America/Santiago", QDate(2026, 9, 6), QTime(0, 0), QTime(1, 0)},
    {"Beirut", "Asia/Beirut", QDate(2027, 3, 28), QTime(0, 0), QTime(1, 0)},
    {"LordHowe", "Australia/Lord_Howe", QDate(2026, 10, 4), QTime(2, 15), QTime(2, 30)},
};

void PrintTo(const Zone& zone, std::ostream* os) {
    *os << zone.id;
}

const Zone* processZone() {
    const char* tz = std::getenv("TZ");
    for (const Zone& zone : kZones)
        if (tz && std::string_view(tz) == zone.id) return &zone;
    return nullptr;
}

std::vector<Zone> zonesOfThisProcess() {
    const Zone* zone = processZone();
    return zone ? std::vector<Zone>{*zone} : std::vector<Zone>{};
}

// A run with any other zone would test nothing.
TEST(ZonePass, TheProcessRunsInOneOfTheZones) {
    ASSERT_TRUE(processZone() || unreadZoneOfThisProcess())
        << "set TZ to one of the zones of the tables";
    // Qt reads the zones whose clocks jump, and none of the others.
    EXPECT_EQ(QTimeZone::systemTimeZone().isValid(), processZone() != nullptr);
}

class ZoneDay : public ::testing::TestWithParam<Zone> {
protected:
    void SetUp() override {
        ensureCoreApplication();
        qputenv("LC_ALL", "en_US.UTF-8");
        ASSERT_EQ(QTimeZone::systemTimeZoneId(), QByteArray(z.id));
        // The table is right: that wall time is missing on that day, so
        // every case below meets the gap.
        const QDateTime start = QDateTime(z.gapDay, QTime(0, 0), Qt::UTC).addDays(-1);
        bool jumps = false;
        for (qint64 m = 0; m < 3 * 24 * 60; m += 15) {
            const QDateTime probe = start.addSecs(m * 60);
            if (zone.offsetFromUtc(probe) != zone.offsetFromUtc(probe.addSecs(15 * 60)))
                jumps = true;
        }
        ASSERT_TRUE(jumps) << "no clock change near " << z.gapDay.toString().toStdString();
        clock = std::make_unique<FixedClock>(wall(z.gapDay.addDays(-10), QTime(10, 0)), zone);
        scoped = std::make_unique<ScopedClock>(*clock);
        ASSERT_TRUE(home.isValid());
        settings = std::make_unique<Settings>(home.filePath(QStringLiteral("settings.ini")));
    }

    // A wall time that exists, in the zone, as an instant: the long way,
    // through the zone's offsets one day either side, not through Cal.
    QDateTime wall(const QDate& day, const QTime& time) const {
        const QDateTime asUtc(day, time, Qt::UTC);
        for (const qint64 days : {-1, 1}) {
            const int offset = zone.offsetFromUtc(asUtc.addDays(days));
            const QDateTime instant = asUtc.addSecs(-offset);
            if (zone.offsetFromUtc(instant) == offset) return instant;
        }
        ADD_FAILURE() << "no such wall time";
        return {};
    }
    // The day and clock time of an instant in the zone.
    QDate dayOf(const QDateTime& instant) const { return instant.toTimeZone(zone).date(); }
    QTime timeOf(const QDateTime& instant) const { return instant.toTimeZone(zone).time(); }

    std::unique_ptr<Store> openStore() {
        return std::make_unique<Store>(*settings, owner, notifications,
                                       home.filePath(QStringLiteral("data")));
    }
    // The money file as the next start would read it.
    std::optional<Book> reread(const Store& store) const {
        QFile file(store.dir() + QStringLiteral("/tillora.json"));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return MoneyFile::decode(file.readAll());
    }

    const Zone z = GetParam();
    const QTimeZone zone{z.id};
    // The first instant after the gap.
    const QDateTime jump = wall(z.gapDay, z.afterGap);
    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<ScopedClock> scoped;
    QTemporaryDir home;
    FakeOwnerCheck owner;
    FakeNotificationScheduler notifications;
    std::unique_ptr<Settings> settings;
};

TEST_P(ZoneDay, CalendarHelpersStepOverTheGap) {
    const QDateTime inGap = Cal::at(z.gapDay, z.inGap);
    EXPECT_EQ(inGap, jump);
    EXPECT_EQ(Cal::at(z.gapDay, z.afterGap), jump);
    EXPECT_EQ(Cal::at(z.gapDay, QTime(12, 0)), wall(z.gapDay, QTime(12, 0)));

    // The day starts at its first instant, whether or not midnight exists.
    const QDateTime dayStart = Cal::startOfDay(wall(z.gapDay, QTime(12, 0)));
    EXPECT_EQ(dayStart, Cal::at(z.gapDay, QTime(0, 0)));
    EXPECT_EQ(dayOf(dayStart), z.gapDay);
    EXPECT_EQ(dayOf(dayStart.addSecs(-1)), z.gapDay.addDays(-1));
    clock->setNow(wall(z.gapDay, QTime(18, 0)));
    EXPECT_EQ(Cal::startOfToday(), dayStart);

    // Steps from a day where the wall time exists onto the gap, and on.
    const QTime t = z.inGap;
    EXPECT_EQ(Cal::addDays(wall(z.gapDay.addDays(-7), t), 7), jump);
    EXPECT_EQ(Cal::addMonths(wall(z.gapDay.addMonths(-1), t), 1), jump);
    EXPECT_EQ(Cal::addYears(wall(z.gapDay.addYears(-1), t), 1), jump);
    EXPECT_EQ(Cal::addDays(jump, 1), wall(z.gapDay.addDays(1), z.afterGap));
    EXPECT_EQ(Cal::addDays(wall(z.gapDay.addDays(1), t), -1), jump);

    const auto [first, last] = Cal::monthRange(jump);
    EXPECT_EQ(first, Cal::at(QDate(z.gapDay.year(), z.gapDay.month(), 1), QTime(0, 0)));
    EXPECT_EQ(dayOf(first).day(), 1);
    EXPECT_EQ(dayOf(last), QDate(z.gapDay.year(), z.gapDay.month(), 1).addMonths(1).addDays(-1));
    EXPECT_EQ(timeOf(last), QTime(23, 59, 59));
    EXPECT_TRUE(Cal::sameDay(dayStart, jump));
}

// Paying a bill and receiving a royalty step onto the gap day; the book
// stays writable and reads back as it was written.
TEST_P(ZoneDay, PayingAndReceivingLandOnTheDayOfTheJump) {
    const auto store = openStore();
    const QUuid account = store->book().accounts.first().id;
    const QDateTime weekBefore = wall(z.gapDay.addDays(-7), z.inGap);
    store->saveBill(Bill{.name = QStringLiteral("Gym"),
                         .amount = "25"_dec,
                         .due = weekBefore,
                         .repeats = Repeat::weekly});
    store->saveBill(Bill{.name = QStringLiteral("Rent"),
                         .amount = "900"_dec,
                         .due = wall(z.gapDay.addMonths(-1), z.inGap),
                         .repeats = Repeat::monthly});
    store->saveRoyalty(Royalty{.payer = QStringLiteral("Stream Co"),
                               .expectedAmount = "12.5"_dec,
                               .expectedDate = weekBefore,
                               .repeats = Repeat::weekly});

    store->pay(store->book().bills[0], std::nullopt, Cal::now(), account);
    store->pay(store->book().bills[1], std::nullopt, Cal::now(), account);
    store->receive(store->book().royalties[0], "12.5"_dec, Cal::now(), account);

    EXPECT_EQ(store->saveError(), QString());
    EXPECT_EQ(store->book().bills[0].due, jump);
    EXPECT_EQ(store->book().bills[1].due, jump);
    ASSERT_EQ(store->book().royalties.size(), 2);
    EXPECT_EQ(store->book().royalties[1].expectedDate, jump);

    // Once more: the week after keeps the clock time the gap gave.
    store->pay(store->book().bills[0], std::nullopt, Cal::now(), account);
    EXPECT_EQ(store->book().bills[0].due, wall(z.gapDay.addDays(7), z.afterGap));

    const std::optional<Book> onDisk = reread(*store);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->bills, store->book().bills);
    EXPECT_EQ(onDisk->royalties, store->book().royalties);
}

// Six months whose first instants are all real, the gap's month among them,
// with what each month holds.
TEST_P(ZoneDay, MonthlyTotalsCountEveryMonth) {
    const auto store = openStore();
    const QUuid account = store->book().accounts.first().id;
    // "Now" a month after the gap day at the wall time that was missing then.
    clock->setNow(wall(z.gapDay.addMonths(1), z.inGap));
    Book book = store->book();
    for (int back = 0; back < 6; ++back) {
        const QDate day = z.gapDay.addMonths(1 - back);
        book.transactions.append(
            Transaction{.date = wall(QDate(day.year(), day.month(), 15), QTime(12, 0)),
                        .accountID = account,
                        .amount = Decimal(100 + back),
                        .payee = QStringLiteral("Client"),
                        .category = QStringLiteral("Paycheck")});
    }
    store->setBook(book);

    const QList<MonthTotals> months = store->monthly(6);
    ASSERT_EQ(months.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QDate first = QDate(z.gapDay.year(), z.gapDay.month(), 1).addMonths(i - 4);
        EXPECT_EQ(months[i].month, Cal::at(first, QTime(0, 0)));
        EXPECT_EQ(months[i].income, Decimal(100 + 5 - i));
    }
}

// Fourteen days ahead ends at the first instant of the gap day.
TEST_P(ZoneDay, UpcomingBillsEndAtTheStartOfTheDay) {
    clock->setNow(wall(z.gapDay.addDays(-14), QTime(10, 0)));
    const auto store = openStore();
    const auto bill = [](const char* name, const QDateTime& due) {
        return Bill{.name = QString::fromUtf8(name), .amount = Decimal(10), .due = due};
    };
    const QDateTime dayStart = Cal::at(z.gapDay, QTime(0, 0));
    store->saveBill(bill("day before", wall(z.gapDay.addDays(-1), QTime(12, 0))));
    store->saveBill(bill("first instant", dayStart));
    store->saveBill(bill("that evening", wall(z.gapDay, QTime(20, 0))));
    store->saveBill(bill("week after", wall(z.gapDay.addDays(7), QTime(12, 0))));

    QStringList names;
    for (const Bill& b : store->upcomingBills(14))
        names.append(b.name);
    EXPECT_EQ(names, (QStringList{"day before", "first instant"}));
}

// A reminder whose day is the gap day still comes, at 09:00.
TEST_P(ZoneDay, RemindersOnTheDayOfTheJumpAreKept) {
    clock->setNow(wall(z.gapDay.addDays(-3), QTime(10, 0)));
    const Bill bill{.name = QStringLiteral("Phone"),
                    .amount = "40"_dec,
                    .due = wall(z.gapDay.addDays(1), z.inGap),
                    .remindDays = 1};
    FakeNotificationScheduler scheduler;
    ReminderRebuilder::rebuild(scheduler, {bill}, QStringLiteral("USD"));
    const QList<NotificationRequest> pending = scheduler.pending();
    ASSERT_EQ(pending.size(), 2);
    EXPECT_TRUE(pending[0].identifier.endsWith(QStringLiteral("-0")));
    EXPECT_EQ(pending[0].day, z.gapDay.addDays(1));
    EXPECT_TRUE(pending[1].identifier.endsWith(QStringLiteral("-1")));
    EXPECT_EQ(pending[1].day, z.gapDay);
    for (const NotificationRequest& r : pending) {
        EXPECT_EQ(r.hour, 9);
        EXPECT_EQ(r.minute, 0);
    }
}

// A bank's date of the gap day is that day, from its first instant, in
// every pattern; the month-first reading still comes first.
TEST_P(ZoneDay, BankDatesOfTheDayOfTheJump) {
    const QDateTime dayStart = Cal::at(z.gapDay, QTime(0, 0));
    for (const char* format : {"MM/dd/yyyy", "M/d/yyyy", "MM/dd/yy", "yyyy-MM-dd", "MMM d, yyyy",
                               "yyyy/MM/dd", "MM-dd-yyyy"}) {
        const QString cell = QLocale::c().toString(z.gapDay, QString::fromLatin1(format));
        SCOPED_TRACE(cell.toStdString());
        EXPECT_EQ(CSVImporter::date(cell), dayStart);
    }

    const auto file = CSVImporter::fromText(QStringLiteral("Date,Description,Amount\n") +
                                            z.gapDay.toString(QStringLiteral("MM/dd/yyyy")) +
                                            QStringLiteral(",Coffee,-4.50\n"));
    ASSERT_TRUE(file);
    const CSVImporter::Result result = file->transactions(QUuid::createUuid(), {}, {});
    EXPECT_EQ(result.bad, 0);
    ASSERT_EQ(result.newTransactions.size(), 1);
    EXPECT_EQ(result.newTransactions[0].date, dayStart);
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneDay, ::testing::ValuesIn(zonesOfThisProcess()),
                         [](const ::testing::TestParamInfo<Zone>& info) {
                             return std::string(info.param.name);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ZoneDay);

// ---- A zone Qt cannot read -------------------------------------------------

class UnreadZoneBook : public ::testing::TestWithParam<UnreadZone> {
protected:
    void SetUp() override {
        ensureCoreApplication();
        ASSERT_FALSE(QTimeZone::systemTimeZone().isValid()) << "Qt reads this TZ: nothing to test";
        ASSERT_TRUE(home.isValid());
        settings = std::make_unique<Settings>(home.filePath(QStringLiteral("settings.ini")));
    }

    std::unique_ptr<Store> openStore() {
        return std::make_unique<Store>(*settings, owner, notifications,
                                       home.filePath(QStringLiteral("data")));
    }

    const UnreadZone z = GetParam();
    PinnedNow clock{cLibraryTime(2026, 3, 11, 15)};
    ScopedClock pin{clock};
    QTemporaryDir home;
    FakeOwnerCheck owner;
    FakeNotificationScheduler notifications;
    std::unique_ptr<Settings> settings;
};

// Days and months as the C library has them, every few hours of two years,
// across each change of its clocks.
TEST_P(UnreadZoneBook, DaysAndMonthsAreThoseOfTheCLibrary) {
    ASSERT_TRUE(Cal::zone().isValid());
    // A zone file of the user's own names no zone.
    EXPECT_EQ(z.id ? QString::fromLatin1(Cal::zone().id()) : QString(), QString::fromLatin1(z.id));
    QStringList wrong;
    for (QDateTime at(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC); at.date().year() < 2028;
         at = at.addSecs(5 * 3600 + 17 * 60)) {
        const QDateTime wall = at.toLocalTime();
        const QDate day = wall.date();
        if (Cal::zone().offsetFromUtc(at) != wall.offsetFromUtc() || Cal::day(at) != day ||
            Cal::monthRange(at).first != cLibraryTime(day.year(), day.month(), 1, 0))
            wrong.append(at.toString(Qt::ISODate) + QStringLiteral(" shows ") +
                         wall.toString(Qt::ISODate));
    }
    EXPECT_EQ(wrong.size(), 0) << "first: " << wrong.mid(0, 3).join(", ").toStdString();
}

// What the Dashboard and the header show: this month's money in and out,
// the months of the chart, and the bills due within 14 days.
TEST_P(UnreadZoneBook, FiguresOfTheMonthAndBillsDueCountInThatZone) {
    const auto store = openStore();
    const QUuid account = store->book().accounts.first().id;
    const auto tx = [&](const QDateTime& date, Decimal amount) {
        return Transaction{.date = date,
                           .accountID = account,
                           .amount = amount,
                           .payee = QStringLiteral("Shop"),
                           .category = QStringLiteral("Groceries")};
    };
    Book book = store->book();
    book.transactions = {
        tx(cLibraryTime(2026, 4, 1, 0), "-5"_dec),                // April's first second
        tx(cLibraryTime(2026, 3, 31, 23, 59, 59), "-250.50"_dec), // March's last
        tx(cLibraryTime(2026, 3, 1, 0), "1000"_dec),              // its first
        tx(cLibraryTime(2026, 2, 28, 23, 59, 59), "77"_dec),      // February's last
    };
    store->setBook(book);

    const DateRange month = store->monthRange();
    EXPECT_EQ(month.start, cLibraryTime(2026, 3, 1, 0));
    EXPECT_EQ(month.end, cLibraryTime(2026, 3, 31, 23, 59, 59));
    EXPECT_EQ(store->income(month), "1000"_dec);
    EXPECT_EQ(store->spending(month), "250.50"_dec);
    const QList<MonthTotals> months = store->monthly(2);
    ASSERT_EQ(months.size(), 2);
    EXPECT_EQ(months[0].month, cLibraryTime(2026, 2, 1, 0));
    EXPECT_EQ(months[0].income, "77"_dec);
    EXPECT_EQ(months[0].spending, Decimal());
    EXPECT_EQ(months[1].month, month.start);
    EXPECT_EQ(months[1].income, "1000"_dec);
    EXPECT_EQ(months[1].spending, "250.50"_dec);

    // Today began at midnight on 11 March: due within 14 days is due by
    // midnight on the 25th, overdue ones included.
    const auto bill = [](const char* name, const QDateTime& due) {
        return Bill{.name = QString::fromUtf8(name), .amount = Decimal(10), .due = due};
    };
    store->saveBill(bill("a second later", cLibraryTime(2026, 3, 25, 0, 0, 1)));
    store->saveBill(bill("on the day", cLibraryTime(2026, 3, 25, 0)));
    store->saveBill(bill("yesterday", cLibraryTime(2026, 3, 10, 23, 59, 59)));
    store->saveBill(bill("today", cLibraryTime(2026, 3, 11, 0)));
    QStringList names, overdue;
    for (const Bill& b : store->upcomingBills(14)) {
        names.append(b.name);
        if (store->isOverdue(b)) overdue.append(b.name);
    }
    EXPECT_EQ(names, (QStringList{"yesterday", "today", "on the day"}));
    EXPECT_EQ(overdue, QStringList{"yesterday"});
}

INSTANTIATE_TEST_SUITE_P(Unread, UnreadZoneBook, ::testing::ValuesIn(unreadZonesOfThisProcess()),
                         [](const ::testing::TestParamInfo<UnreadZone>& info) {
                             return std::string(info.param.name);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(UnreadZoneBook);

} // namespace
