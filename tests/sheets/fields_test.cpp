// The fields the sheets share, without a window: the account choice and
// the day with its month grid.
#include "tests/sheets/sheets_fixture.h"

#include "sheets/dayfield.h"
#include "sheets/sheetmodel.h"

#include "book/codec.h"
#include "tests/support/scopedenv.h"
#include "ui/dates.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace sheetstest;

namespace {
class Fields : public SheetsTest {};
} // namespace

TEST_F(Fields, AnAccountChoiceShowsOpenAccountsAndWritesOnlyWhenPicked) {
    AccountChoice choice;
    QSignalSpy changed(&choice, &AccountChoice::changed);
    choice.setStore(store.get());
    EXPECT_EQ(choice.names(), QStringList({"Main checking", "Savings"}));
    EXPECT_EQ(choice.index(), -1);
    EXPECT_FALSE(choice.id());

    choice.setId(savings().id);
    EXPECT_EQ(choice.index(), 1);
    choice.pick(5);
    choice.pick(-1);
    EXPECT_EQ(choice.id(), savings().id);

    // Closed: the row goes, the id stays; open again: the row is back.
    const QUuid id = savings().id;
    archive(savings());
    EXPECT_EQ(choice.names(), QStringList{"Main checking"});
    EXPECT_EQ(choice.index(), -1);
    EXPECT_EQ(choice.id(), id);
    Account reopened = savings();
    reopened.archived = false;
    store->saveAccount(reopened);
    EXPECT_EQ(choice.index(), 1);

    // A new account joins the rows; a deleted one leaves its id behind.
    store->saveAccount(Account{.name = QStringLiteral("Cash")});
    EXPECT_EQ(choice.names(), QStringList({"Main checking", "Savings", "Cash"}));
    store->deleteAccount(savings());
    EXPECT_EQ(choice.names(), QStringList({"Main checking", "Cash"}));
    EXPECT_EQ(choice.index(), -1);
    EXPECT_EQ(choice.id(), id);

    choice.pick(1);
    EXPECT_EQ(choice.id(), store->book().accounts[1].id);
    EXPECT_GT(changed.size(), 0);
}

TEST_F(Fields, ADayShowsSixWeeksFromTheLocalesFirstWeekday) {
    DayChoice day;
    day.setInstant(newYorkTime(2026, 3, 11, 10, 0, 5));
    EXPECT_EQ(day.text(), "Mar 11, 2026");
    EXPECT_EQ(day.monthTitle(), "March 2026");
    EXPECT_EQ(day.weekdays(), QStringList({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));

    DayCells& cells = *day.cells();
    QAbstractItemModelTester tester(&cells,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(cells.rowCount(), DayChoice::cellCount);
    // 1 March 2026 is a Sunday.
    EXPECT_EQ(day.cellDay(0), QDate(2026, 3, 1));
    EXPECT_EQ(day.cellDay(41), QDate(2026, 4, 11));
    const auto role = [&cells](int row, const char* name) {
        return cells.data(cells.index(row), cells.roleNames().key(name));
    };
    EXPECT_EQ(role(10, "day").toInt(), 11);
    EXPECT_TRUE(role(10, "chosen").toBool());
    EXPECT_TRUE(role(10, "today").toBool());
    EXPECT_TRUE(role(10, "cursor").toBool());
    EXPECT_TRUE(role(10, "pickable").toBool());
    EXPECT_EQ(role(10, "label").toString(), "Mar 11, 2026");
    EXPECT_FALSE(role(31, "inMonth").toBool());
    EXPECT_TRUE(role(30, "inMonth").toBool());

    // A step changes the cells in place.
    QSignalSpy changed(&cells, &DayCells::dataChanged);
    QSignalSpy reset(&cells, &DayCells::modelReset);
    day.showMonths(-1);
    EXPECT_EQ(day.monthTitle(), "February 2026");
    EXPECT_EQ(day.cellDay(0), QDate(2026, 2, 1));
    EXPECT_EQ(role(0, "day").toInt(), 1);
    EXPECT_FALSE(role(10, "chosen").toBool());
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(reset.size(), 0);
    day.showYears(-1);
    EXPECT_EQ(day.monthTitle(), "February 2025");
    day.showYears(2);
    EXPECT_EQ(day.monthTitle(), "February 2027");
}

TEST_F(Fields, PickingADayKeepsTheTimeOfDayAcrossAClockChange) {
    DayChoice day;
    day.setInstant(newYorkTime(2026, 3, 5, 2, 30, 5));
    QSignalSpy changed(&day, &DayChoice::changed);
    // 8 March 2026 has no 2:30 in New York: the first time after the gap,
    // and the next day has its 2:30 again.
    day.moveCursor(3);
    EXPECT_TRUE(day.pickCursor());
    EXPECT_EQ(day.instant(), newYorkTime(2026, 3, 8, 3, 0, 0));
    day.moveCursor(1);
    EXPECT_TRUE(day.pickCursor());
    EXPECT_EQ(day.instant(), newYorkTime(2026, 3, 9, 2, 30, 5));
    EXPECT_EQ(changed.size(), 2);

    // A cell of the next month shown in the grid is a day like any other.
    EXPECT_TRUE(day.pick(DayChoice::cellCount - 1));
    EXPECT_EQ(day.instant(), newYorkTime(2026, 4, 11, 2, 30, 5));
}

TEST_F(Fields, OnlyDaysTheMoneyFileCanHoldInEveryZoneArePicked) {
    DayChoice day;
    day.setInstant(newYorkTime(2100, 12, 20, 23, 59, 59));
    day.moveCursor(400);
    EXPECT_EQ(day.cursor(), DayChoice::lastDay());
    EXPECT_FALSE(day.canShowLater());
    EXPECT_TRUE(day.pickCursor());
    EXPECT_TRUE(MoneyFile::canHold(day.instant()));
    EXPECT_FALSE(day.cells()->at(DayChoice::cellCount - 1).enabled);
    EXPECT_FALSE(day.pick(DayChoice::cellCount - 1));

    // An instant outside the range is shown and kept until a pick.
    const QDateTime old = newYorkTime(1850, 6, 1, 9, 0, 0);
    day.setInstant(old);
    EXPECT_EQ(day.text(), "Jun 1, 1850");
    EXPECT_EQ(day.cursor(), DayChoice::firstDay());
    EXPECT_FALSE(day.canShowEarlier());
    day.showMonths(-12);
    EXPECT_EQ(day.cursor(), DayChoice::firstDay());
    EXPECT_EQ(day.instant(), old);
    EXPECT_FALSE(day.pick(0)); // 31 December 1899
    EXPECT_TRUE(day.pickCursor());
    EXPECT_EQ(day.instant(), newYorkTime(1900, 1, 1, 9, 0, 0));
}

namespace {
struct TypedCase {
    const char* locale;
    const char* typed;
    QDate day; // invalid: the text does not read as a day that can be chosen
};

void PrintTo(const TypedCase& c, std::ostream* out) {
    *out << c.locale << " \"" << c.typed << '"';
}

class TypedDay : public SheetsTest, public ::testing::WithParamInterface<TypedCase> {};
} // namespace

// A day typed in the user's short date form is read when the typing ends:
// one that reads chooses that day and keeps the time of day, and the field
// shows the day again; a text that does not read leaves the day as it was,
// stays in the field and says so, until the next key.
// (The clock is pinned at 11 March 2026 in New York, the zone the test runs
// in: two-digit years fall in 1946 to 2045.)
TEST_P(TypedDay, ReadsTheUsersShortDateForm) {
    const TypedCase c = GetParam();
    const QByteArray locale = QByteArray(c.locale) + ".UTF-8";
    ScopedEnv env{{"LC_ALL", locale.constData()}, {"LC_TIME", nullptr}};
    DayChoice day;
    const QDateTime start = newYorkTime(2026, 3, 11, 21, 30, 5);
    day.setInstant(start);
    QSignalSpy changed(&day, &DayChoice::changed);

    day.type(QString::fromUtf8(c.typed));
    EXPECT_EQ(day.instant(), start) << "nothing is read while typing";
    EXPECT_TRUE(day.reads());
    EXPECT_EQ(day.entry(), QString::fromUtf8(c.typed));
    EXPECT_EQ(day.take(), c.day.isValid());
    if (c.day.isValid()) {
        EXPECT_TRUE(day.reads());
        EXPECT_TRUE(day.note().isEmpty());
        EXPECT_EQ(Cal::day(day.instant()), c.day);
        EXPECT_EQ(Cal::local(day.instant()).time(), QTime(21, 30, 5));
        EXPECT_EQ(changed.size(), c.day == QDate(2026, 3, 11) ? 0 : 1);
        EXPECT_EQ(day.cursor(), c.day) << "the grid opens on the typed day";
        EXPECT_EQ(day.entry(), tlTypedDate(day.instant()));
    } else {
        EXPECT_FALSE(day.reads());
        EXPECT_FALSE(day.note().isEmpty());
        EXPECT_EQ(day.instant(), start);
        EXPECT_EQ(changed.size(), 0);
        // The text stays to be put right; the next key drops the note.
        EXPECT_EQ(day.entry(), QString::fromUtf8(c.typed));
        day.type(QString::fromUtf8(c.typed) + QLatin1Char('x'));
        EXPECT_TRUE(day.reads());
        EXPECT_EQ(day.instant(), start);
    }
    // Nothing typed since: nothing to read.
    day.setInstant(start);
    EXPECT_TRUE(day.take());
    EXPECT_EQ(day.instant(), start);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypedDay,
    ::testing::Values(TypedCase{"en_US", "3/11/2026", QDate(2026, 3, 11)},
                      TypedCase{"en_US", "1/1/1900", QDate(1900, 1, 1)},
                      TypedCase{"en_US", "12/31/2100", QDate(2100, 12, 31)},
                      TypedCase{"en_US", "02/29/2024", QDate(2024, 2, 29)},
                      TypedCase{"en_US", " 7/4/1976 ", QDate(1976, 7, 4)},
                      TypedCase{"en_US", "7/4/76", QDate(1976, 7, 4)},
                      TypedCase{"en_US", "7/4/45", QDate(2045, 7, 4)},
                      TypedCase{"en_US", "7/4/46", QDate(1946, 7, 4)},
                      TypedCase{"en_US", "2/29/2025", {}}, TypedCase{"en_US", "13/1/2026", {}},
                      TypedCase{"en_US", "11.03.2026", {}}, TypedCase{"en_US", "3/11", {}},
                      TypedCase{"en_US", "3/11/2026x", {}}, TypedCase{"en_US", "12/31/1899", {}},
                      TypedCase{"en_US", "1/1/2101", {}}, TypedCase{"en_US", "", {}},
                      TypedCase{"en_US", "tomorrow", {}},
                      TypedCase{"de_DE", "11.03.2026", QDate(2026, 3, 11)},
                      TypedCase{"de_DE", "1.2.1900", QDate(1900, 2, 1)},
                      TypedCase{"de_DE", "24.12.99", QDate(1999, 12, 24)},
                      TypedCase{"de_DE", "31.12.2100", QDate(2100, 12, 31)},
                      TypedCase{"de_DE", "3/11/2026", {}}, TypedCase{"de_DE", "31.04.2026", {}},
                      TypedCase{"de_DE", "1.1.1899", {}}),
    [](const auto& info) { return std::to_string(info.index) + "_" + info.param.locale; });

// The field shows the day in the locale's short form with the year in
// full, so that what it shows reads back as the same day.
TEST_F(Fields, TheDayShowsAsItIsTyped) {
    DayChoice day;
    day.setInstant(newYorkTime(1905, 6, 7, 12));
    EXPECT_EQ(day.entry(), "6/7/1905");
    {
        ScopedEnv env{{"LC_ALL", "de_DE.UTF-8"}, {"LC_TIME", nullptr}};
        EXPECT_EQ(day.entry(), "07.06.1905");
    }
    // What the field shows reads as the day it shows.
    day.type(day.entry());
    EXPECT_TRUE(day.take());
    EXPECT_EQ(Cal::day(day.instant()), QDate(1905, 6, 7));
    // A day outside the days that can be chosen says which ones can.
    day.type(QStringLiteral("1/1/1850"));
    EXPECT_FALSE(day.take());
    EXPECT_EQ(day.note(), "Only days from 1/1/1900 to 12/31/2100.");
    day.type(QStringLiteral("1/1/18500"));
    EXPECT_FALSE(day.take());
    EXPECT_EQ(day.note(), "Only days from 1/1/1900 to 12/31/2100.");
    day.type(QStringLiteral("June 7"));
    EXPECT_FALSE(day.take());
    EXPECT_EQ(day.note(), "Not a date. Type it like 3/11/2026.");
}
