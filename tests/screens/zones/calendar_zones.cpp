// The calendar's one walk over a month gives what looking at every day by
// itself gives, on random books, in the zone the process runs in (each CTest
// entry sets TZ to one zone: clocks that jump at 02:00, at midnight, by
// half an hour).
#include "screens/calendar.h"

#include "book/store.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "tests/support/fakes.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <random>

namespace {

QTimeZone processZone() {
    const char* tz = std::getenv("TZ");
    return QTimeZone(tz ? QByteArray(tz) : QByteArray("America/New_York"));
}

// ---- The per-day walk, as the screen was first described -------------------------

QList<CalendarItem> itemsOfDay(const Store& store, const QDateTime& instant) {
    const QDateTime start = Cal::startOfDay(instant);
    const DateRange range{start, Cal::addDays(start, 1).addSecs(-1)};
    QList<CalendarItem> items;
    for (const Bill& bill : store.activeBills())
        if (!store.dueDates(bill, range).isEmpty())
            items.append(
                {bill.name, -bill.amount,
                 store.isOverdue(bill) ? CalendarItem::Color::red : CalendarItem::Color::accent});
    for (const Royalty& r : store.pendingRoyalties())
        if (range.contains(r.expectedDate))
            items.append({r.payer, r.expectedAmount, CalendarItem::Color::accent2});
    Decimal in, out;
    for (const Transaction& t : store.book().transactions) {
        if (!range.contains(t.date) || t.kind == TxKind::transfer) continue;
        if (t.amount.sign() > 0) in += t.amount;
        if (t.amount.sign() < 0) out += t.amount;
    }
    if (!in.isZero()) items.append({QStringLiteral("Money in"), in, CalendarItem::Color::green});
    if (!out.isZero()) items.append({QStringLiteral("Money out"), out, CalendarItem::Color::muted});
    return items;
}

CalendarMonth dayByDay(const Store& store, const QDateTime& month, int firstWeekday) {
    CalendarMonth out;
    const DateRange range = store.monthRange(month);
    const QDateTime first = range.start;
    const int weekday = Cal::day(first).dayOfWeek() % 7 + 1;
    for (int i = 0; i < (weekday - firstWeekday + 7) % 7; ++i)
        out.cells.append(CalendarCell{});
    for (int i = 0; i < Cal::day(first).daysInMonth(); ++i) {
        const QDateTime date = Cal::addDays(first, i);
        out.cells.append(CalendarCell{Cal::startOfDay(date), Cal::sameDay(date, Cal::now()),
                                      itemsOfDay(store, date)});
    }
    for (const Bill& bill : store.activeBills())
        out.bills = out.bills + bill.amount * store.dueDates(bill, range).size();
    for (const Royalty& r : store.pendingRoyalties())
        if (range.contains(r.expectedDate)) out.royalties += r.expectedAmount;
    return out;
}

// ---- Random books -------------------------------------------------------------------

class RandomBook {
public:
    RandomBook(unsigned seed, const QDateTime& now) : m_rng(seed), m_now(now) {}

    Book make(const QList<Account>& accounts) {
        Book book;
        book.accounts = accounts;
        for (int i = 0; i < 1500; ++i) {
            Transaction t;
            t.date = instant(-7 * 366, 6 * 366);
            t.accountID = accounts[pick(accounts.size())].id;
            t.amount = cents(-50'000, 50'000);
            t.kind = TxKind(pick(5));
            t.payee = QStringLiteral("Payee %1").arg(i);
            book.transactions.append(t);
        }
        for (int i = 0; i < 40; ++i) {
            Bill b;
            b.name = QStringLiteral("Bill %1").arg(pick(8)); // names repeat
            b.amount = cents(0, 200'000);
            b.due = instant(-9 * 366, 6 * 366);
            b.repeats = Repeat(pick(6));
            b.active = pick(5) != 0;
            book.bills.append(b);
        }
        // Two bills due at the same instant keep their book order.
        book.bills.append(book.bills[0]);
        book.bills.last().id = QUuid::createUuid();
        book.bills.last().name = QStringLiteral("Twin");
        for (int i = 0; i < 40; ++i) {
            Royalty r;
            r.payer = QStringLiteral("Payer %1").arg(i);
            r.expectedAmount = cents(0, 300'000);
            r.expectedDate = instant(-366, 2 * 366);
            r.status = RoyaltyStatus(pick(3));
            book.royalties.append(r);
        }
        return book;
    }

private:
    int pick(qsizetype n) { return int(std::uniform_int_distribution<qsizetype>(0, n - 1)(m_rng)); }
    Decimal cents(qint64 low, qint64 high) {
        return Decimal::fromParts(std::uniform_int_distribution<qint64>(low, high)(m_rng), 2);
    }
    // A day from `low` to `high` days after today, at one of the instants
    // where days meet (or in the middle of the day).
    QDateTime instant(int low, int high) {
        const QDate day =
            Cal::day(m_now).addDays(std::uniform_int_distribution<int>(low, high)(m_rng));
        switch (pick(6)) {
        case 0:
            return Cal::at(day, QTime(0, 0));
        case 1:
            return Cal::at(day.addDays(1), QTime(0, 0)).addSecs(-1);
        case 2:
            return Cal::at(day.addDays(1), QTime(0, 0)).addMSecs(-400);
        case 3:
            return Cal::at(day, QTime(1, 0));
        default:
            return Cal::at(day, QTime(0, 0))
                .addSecs(std::uniform_int_distribution<int>(0, 86399)(m_rng));
        }
    }

    std::mt19937 m_rng;
    QDateTime m_now;
};

class OneWalk : public ::testing::TestWithParam<unsigned> {
protected:
    OneWalk() {
        store = std::make_unique<Store>(settings, owner, notifications,
                                        tmp.filePath(QStringLiteral("data")));
    }

    QTemporaryDir tmp;
    FixedClock clock{QDateTime(QDate(2026, 3, 11), QTime(15, 0), Qt::UTC), processZone()};
    ScopedClock pin{clock};
    Settings settings{tmp.filePath(QStringLiteral("defaults.ini"))};
    FakeOwnerCheck owner;
    FakeNotificationScheduler notifications;
    std::unique_ptr<Store> store;
};

void expectSame(const CalendarMonth& oneWalk, const CalendarMonth& perDay, const QDateTime& month) {
    const std::string when = month.toString(Qt::ISODate).toStdString();
    ASSERT_EQ(oneWalk.cells.size(), perDay.cells.size()) << when;
    for (qsizetype i = 0; i < perDay.cells.size(); ++i) {
        const CalendarCell& a = oneWalk.cells[i];
        const CalendarCell& b = perDay.cells[i];
        EXPECT_EQ(a.date, b.date) << when << " cell " << i;
        EXPECT_EQ(a.today, b.today) << when << " cell " << i;
        EXPECT_TRUE(a.items == b.items) << when << " cell " << i << ": " << a.items.size()
                                        << " items against " << b.items.size();
    }
    EXPECT_EQ(oneWalk.bills, perDay.bills) << when;
    EXPECT_EQ(oneWalk.royalties, perDay.royalties) << when;
}

} // namespace

TEST_P(OneWalk, GivesWhatEveryDayOnItsOwnGives) {
    RandomBook random(GetParam(), Cal::now());
    store->setBook(random.make(store->book().accounts));
    int withItems = 0;
    // Months around today and far from it, through both changes of the
    // clocks of every zone in the table.
    QList<int> offsets = {-100, -13, -7, -6, -2, -1, 0, 1, 2, 5, 6, 7, 8, 9, 19, 60};
    // Due dates kept from month to month, as the screen keeps them: walks
    // reaching further on, then looked up going back, then the bills edited.
    BillDueDates walks;
    // The week's first day only moves the blanks, so each month takes one.
    const int firstWeekdays[] = {1, 2, 7};
    int n = 0;
    const auto compare = [&] {
        for (int offset : offsets) {
            const QDateTime month = Cal::addMonths(Cal::now(), offset);
            const int firstWeekday = firstWeekdays[n++ % 3];
            const CalendarMonth oneWalk = calendarMonth(*store, month, firstWeekday);
            const CalendarMonth perDay = dayByDay(*store, month, firstWeekday);
            expectSame(oneWalk, perDay, month);
            expectSame(calendarMonth(*store, month, firstWeekday, &walks), perDay, month);
            for (const CalendarCell& cell : oneWalk.cells)
                withItems += cell.items.isEmpty() ? 0 : 1;
        }
    };
    compare();
    std::reverse(offsets.begin(), offsets.end());
    compare();
    Book edited = store->book();
    for (qsizetype i = 0; i < edited.bills.size(); i += 2) {
        edited.bills[i].due = Cal::addDays(edited.bills[i].due, 3);
        edited.bills[i].repeats = Repeat((int(edited.bills[i].repeats) + 1) % 6);
    }
    store->setBook(edited);
    compare();
    // The books are full enough that the comparison says something.
    EXPECT_GT(withItems, 300);
}

INSTANTIATE_TEST_SUITE_P(Books, OneWalk, ::testing::Values(1u, 2u, 3u, 4u));

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
