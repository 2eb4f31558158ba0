// The fields the sheets share, without a window: the account choice and
// the day with its month grid.
#include "tests/sheets/sheets_fixture.h"

#include "sheets/dayfield.h"
#include "sheets/frame.h"

#include "book/codec.h"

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

    const QVariantList cells = day.cells();
    ASSERT_EQ(cells.size(), DayChoice::cellCount);
    // 1 March 2026 is a Sunday.
    EXPECT_EQ(day.cellDay(0), QDate(2026, 3, 1));
    EXPECT_EQ(day.cellDay(41), QDate(2026, 4, 11));
    const QVariantMap chosen = cells[10].toMap();
    EXPECT_EQ(chosen["day"].toInt(), 11);
    EXPECT_TRUE(chosen["chosen"].toBool());
    EXPECT_TRUE(chosen["today"].toBool());
    EXPECT_TRUE(chosen["cursor"].toBool());
    EXPECT_EQ(chosen["label"].toString(), "Mar 11, 2026");
    EXPECT_FALSE(cells[31].toMap()["inMonth"].toBool());
    EXPECT_TRUE(cells[30].toMap()["inMonth"].toBool());

    day.showMonths(-1);
    EXPECT_EQ(day.monthTitle(), "February 2026");
    EXPECT_EQ(day.cellDay(0), QDate(2026, 2, 1));
    EXPECT_FALSE(day.cells()[10].toMap()["chosen"].toBool());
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
    EXPECT_FALSE(day.cells()[DayChoice::cellCount - 1].toMap()["enabled"].toBool());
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
