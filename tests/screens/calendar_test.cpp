// The calendar's month grid, its days' items and its header, computed from
// the store without a window (today is Wednesday 11 March 2026 in New York).
#include "tests/screens/screens_fixture.h"

#include "screens/calendar.h"
#include "tests/support/scopedenv.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTextLayout>

using namespace screenstest;

namespace {

using Color = CalendarItem::Color;

// Builds a bill that repeats monthly unless told otherwise; the fields not set here keep what a
// default-built Bill holds.
Bill bill(const char* name, Decimal amount, const QDateTime& due,
          Repeat repeats = Repeat::monthly) {
    Bill b;
    b.name = QString::fromUtf8(name);
    b.amount = amount;
    b.due = due;
    b.repeats = repeats;
    return b;
}

// Builds a royalty whose status is expected unless another status is given.
Royalty royalty(const char* payer, Decimal amount, const QDateTime& expected,
                RoyaltyStatus status = RoyaltyStatus::expected) {
    Royalty r;
    r.payer = QString::fromUtf8(payer);
    r.expectedAmount = amount;
    r.expectedDate = expected;
    r.status = status;
    return r;
}

class Calendar : public ScreensTest {
protected:
    // The model reads the fixture's store from the start, so every test begins on the month the
    // model picks by itself.
    Calendar() { model.setStore(store.get()); }

    // The cell of a day of the month shown.
    const CalendarCell& day(int number) const {
        // Blank cells have no date and are skipped, so only real days can match.
        for (const CalendarCell& cell : model.shown().cells)
            if (cell.date && Cal::day(*cell.date).day() == number) return cell;
        // When the day is missing the test is marked failed, and a default-built cell is returned
        // so the caller can keep reading without crashing.
        static const CalendarCell none;
        ADD_FAILURE() << "no day " << number;
        return none;
    }
    QStringList titles(int number) const {
        QStringList out;
        for (const CalendarItem& item : day(number).items)
            out.append(item.title);
        return out;
    }
    // Reads one role of one row through the model's public data(), as a view would.
    QVariant role(int row, int r) const { return model.data(model.index(row), r); }
    // The item lines a day cell shows, read role by role as the cell binds
    // them: { title, amount text, colour name } while the colour is set.
    QList<QStringList> shownLines(int row) const {
        // Item roles are numbered in runs: ColorRole + i, TitleRole + i and AmountRole + i for i
        // from 0 to 3. The first empty colour ends the list, so a day with three items gives three
        // lines, and no more than four are ever read.
        QList<QStringList> lines;
        for (int i = 0; i < 4; ++i) {
            const QString color = role(row, CalendarModel::ColorRole + i).toString();
            if (color.isEmpty()) break;
            lines.append({role(row, CalendarModel::TitleRole + i).toString(),
                          role(row, CalendarModel::AmountRole + i).toString(), color});
        }
        return lines;
    }
    int rowOfDay(int number) const {
        // Returns -1 when no row carries that day number.
        for (int row = 0; row < model.rowCount(); ++row)
            if (role(row, CalendarModel::DayNumberRole).toInt() == number) return row;
        return -1;
    }
    // The day's tool tip as it reads, without the marks that keep the
    // directions of its parts apart.
    QString toolTip(int number) const {
        QString text = role(rowOfDay(number), CalendarModel::ToolTipRole).toString();
        // U+2068 and U+2069 are the Unicode first-strong isolate and pop-directional-isolate
        // marks.
        text.remove(QChar(0x2068));
        text.remove(QChar(0x2069));
        return text;
    }

    CalendarModel model;
};

// firstWeekday numbers the days as the cases below use them: 1 is Sunday, 2 is Monday and 7 is
// Saturday. `blanks` counts the leading empty cells and `days` is the length of the month.
struct GridCase {
    const char* name;
    QDate month;
    int firstWeekday;
    int blanks;
    int days;
};

class CalendarGrid : public ScreensTest, public ::testing::WithParamInterface<GridCase> {};

} // namespace

// The cell count must be exactly blanks + days, so the grid has no trailing blanks. The blanks are
// (weekday of the 1st − firstWeekday + 7) % 7: a Sunday 1st (1) in a Monday-first week (2) gives
// (1 − 2 + 7) % 7 = 6.
TEST_P(CalendarGrid, LeadingBlanksThenEveryDayAndNothingAfter) {
    const GridCase& c = GetParam();
    // Noon on the 15th picks the month well away from either end of it.
    const CalendarMonth month =
        calendarMonth(*store, newYorkTime(c.month.year(), c.month.month(), 15, 12), c.firstWeekday);
    ASSERT_EQ(month.cells.size(), c.blanks + c.days);
    for (int i = 0; i < c.blanks; ++i)
        EXPECT_FALSE(month.cells[i].date.has_value()) << "cell " << i;
    for (int i = 0; i < c.days; ++i) {
        const CalendarCell& cell = month.cells[c.blanks + i];
        ASSERT_TRUE(cell.date.has_value()) << "day " << i + 1;
        EXPECT_EQ(Cal::day(*cell.date), c.month.addDays(i));
        // Each cell's date is the start of its own day, which the November case checks across the
        // day the clocks go back.
        EXPECT_EQ(*cell.date, Cal::startOfDay(*cell.date));
    }
}

INSTANTIATE_TEST_SUITE_P(Months, CalendarGrid,
                         ::testing::Values(
                             // 1 March 2026 is a Sunday, 1 August a Saturday, 1 June a Monday.
                             GridCase{"SundayStartSundayFirst", QDate(2026, 3, 1), 1, 0, 31},
                             GridCase{"SaturdayStartSundayFirst", QDate(2026, 8, 1), 1, 6, 31},
                             GridCase{"MondayStartMondayFirst", QDate(2026, 6, 1), 2, 0, 30},
                             GridCase{"SundayStartMondayFirst", QDate(2026, 3, 1), 2, 6, 31},
                             GridCase{"SaturdayStartSaturdayFirst", QDate(2026, 8, 1), 7, 0, 31},
                             GridCase{"LeapFebruary", QDate(2028, 2, 1), 1, 2, 29},
                             GridCase{"PlainFebruaryFillsFourWeeks", QDate(2026, 2, 1), 1, 0, 28},
                             // The clocks go forward on 8 March and back on 1 November.
                             GridCase{"MonthWithTheClocksGoingBack", QDate(2026, 11, 1), 1, 0, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first weekday comes back as 1 (Sunday) for en_US and as 2 (Monday) for de_DE and en_GB.
TEST(CalendarWeek, FirstWeekdayAndShortNamesComeFromTheLocale) {
    EXPECT_EQ(firstWeekday("en_US"), 1);
    EXPECT_EQ(firstWeekday("de_DE"), 2);
    EXPECT_EQ(firstWeekday("en_GB"), 2);
    EXPECT_EQ(shortWeekdaySymbols("en_US"),
              QStringList({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    EXPECT_EQ(shortWeekdaySymbols("de_DE"),
              QStringList({"So.", "Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa."}));
}

TEST_F(Calendar, HeaderFollowsTheUsersLocaleFromItsFirstWeekday) {
    EXPECT_EQ(model.monthTitle(), "MARCH 2026");
    EXPECT_EQ(model.weekdays(), QStringList({"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"}));
    EXPECT_EQ(model.summary(), "Bills this month: $0.00   \u00B7   Royalties expected: $0.00");
    EXPECT_EQ(model.rowCount(), 31);

    // ScopedEnv holds LC_TIME at German for the rest of the test, and recompute() is called so the
    // model reads the locale again.
    const ScopedEnv german{{"LC_TIME", "de_DE.UTF-8"}};
    model.recompute();
    EXPECT_EQ(model.monthTitle(), "M\u00C4RZ 2026");
    EXPECT_EQ(model.weekdays(), QStringList({"MO.", "DI.", "MI.", "DO.", "FR.", "SA.", "SO."}));
    // 1 March 2026 is a Sunday: six blanks in a week that starts on Monday.
    EXPECT_EQ(model.rowCount(), 37);
    // Rows 0 to 5 are the six blanks and row 6 is the 1st, so there are 6 + 31 = 37 rows.
    EXPECT_TRUE(role(5, CalendarModel::BlankRole).toBool());
    EXPECT_EQ(role(6, CalendarModel::DayNumberRole).toInt(), 1);
}

TEST_F(Calendar, TodayIsMarkedOnlyInItsOwnMonth) {
    EXPECT_TRUE(day(11).today);
    EXPECT_FALSE(day(10).today);
    EXPECT_FALSE(day(12).today);
    // No cell in April is marked as today.
    model.nextMonth();
    for (const CalendarCell& cell : model.shown().cells)
        EXPECT_FALSE(cell.today);
}

// Items are listed as bills in the order they were saved, then royalties, then money in, then
// money out. Exactly four items leave the "more" text empty; six items show four lines and "+2
// more". The tool tip lists all six, and a day with no items has an empty one.
TEST_F(Calendar, ADayShowsFourItemsThenHowManyMoreAndTheToolTipListsAll) {
    store->saveBill(bill("Rent", "1200"_dec, newYorkTime(2026, 3, 20, 12)));
    store->saveBill(bill("Phone", "45.5"_dec, newYorkTime(2026, 3, 20, 12)));
    store->saveRoyalty(royalty("ASCAP", "300"_dec, newYorkTime(2026, 3, 20, 9)));
    settle();
    int row = rowOfDay(20);
    EXPECT_EQ(shownLines(row).size(), 3);
    EXPECT_EQ(role(row, CalendarModel::MoreTextRole).toString(), "");

    add(tx("Client", "250"_dec, newYorkTime(2026, 3, 20, 8), TxKind::deposit));
    settle();
    row = rowOfDay(20);
    const QList<QStringList> lines = shownLines(row);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringList({"Rent", "$1,200.00", "accent"}));
    EXPECT_EQ(lines[2][2], "accent2");
    EXPECT_EQ(lines[3][0], "Money in");
    EXPECT_EQ(lines[3][2], "green");
    EXPECT_EQ(role(row, CalendarModel::MoreTextRole).toString(), "");

    // Gym is saved after the ASCAP royalty yet is listed before it, because bills come before
    // royalties whatever the order they were saved in.
    store->saveBill(bill("Gym", "30"_dec, newYorkTime(2026, 3, 20, 12)));
    add(tx("Shop", "-19.99"_dec, newYorkTime(2026, 3, 20, 18)));
    settle();
    row = rowOfDay(20);
    EXPECT_EQ(shownLines(row).size(), 4);
    EXPECT_EQ(role(row, CalendarModel::MoreTextRole).toString(), "+2 more");
    EXPECT_EQ(toolTip(20), "Rent: $1,200.00\nPhone: $45.50\nGym: $30.00\nASCAP: $300.00\n"
                           "Money in: $250.00\nMoney out: $19.99");
    EXPECT_EQ(role(rowOfDay(21), CalendarModel::ToolTipRole).toString(), "");
}

TEST_F(Calendar, FiveItemsShowOneMore) {
    for (const char* name : {"A", "B", "C", "D", "E"})
        store->saveBill(bill(name, "1"_dec, newYorkTime(2026, 3, 25, 12)));
    settle();
    const int row = rowOfDay(25);
    EXPECT_EQ(shownLines(row).size(), 4);
    EXPECT_EQ(role(row, CalendarModel::MoreTextRole).toString(), "+1 more");
    // The tip lists all five items where the cell shows four.
    EXPECT_EQ(role(row, CalendarModel::ToolTipRole).toString().split('\n').size(), 5);
}

// Bills show as spending: a bill of 25 becomes an item of −25. A weekly bill overdue since the 4th
// is red on the 4th, 11th, 18th and 25th, while the rent due later this month shows in accent. The
// inactive bill never shows, and the one-time bill shows only on its own day.
TEST_F(Calendar, BillsShowOnEachDueDateInTheirColourAndCountInTheTotal) {
    // Overdue since 4 March, weekly: red on every repeat this month.
    store->saveBill(bill("Cleaner", "25"_dec, newYorkTime(2026, 3, 4, 12), Repeat::weekly));
    // Due in a week, not overdue.
    store->saveBill(bill("Rent", "1000"_dec, newYorkTime(2026, 3, 18, 12)));
    // Finished and one-time bills.
    Bill finished = bill("Old", "99"_dec, newYorkTime(2026, 3, 12, 12));
    finished.active = false;
    store->saveBill(finished);
    store->saveBill(bill("Once", "10"_dec, newYorkTime(2026, 3, 27, 16), Repeat::once));
    settle();

    for (int d : {4, 11, 18, 25}) {
        ASSERT_FALSE(day(d).items.isEmpty()) << d;
        EXPECT_EQ(day(d).items.first(), (CalendarItem{"Cleaner", "-25"_dec, Color::red})) << d;
    }
    EXPECT_EQ(titles(18), QStringList({"Cleaner", "Rent"}));
    EXPECT_EQ(day(18).items[1].color, Color::accent);
    // Never before the due date, and the inactive bill never.
    EXPECT_TRUE(titles(3).isEmpty());
    EXPECT_TRUE(titles(12).isEmpty());
    EXPECT_EQ(titles(27), QStringList({"Once"}));
    // 4 × 25 + 1000 + 10.
    EXPECT_EQ(model.shown().bills, "1110"_dec);
    EXPECT_EQ(model.summary(), "Bills this month: $1,110.00   \u00B7   Royalties expected: $0.00");

    // In April the rent is not overdue any more than in March; the weekly
    // bill stays red on each of its days.
    model.nextMonth();
    EXPECT_EQ(titles(1), QStringList({"Cleaner"}));
    EXPECT_EQ(day(1).items.first().color, Color::red);
    EXPECT_EQ(titles(18), QStringList({"Rent"}));
    // In April the weekly bill falls on the 1st, 8th, 15th, 22nd and 29th, five times.
    EXPECT_EQ(model.shown().bills, "1125"_dec); // 5 × 25 + 1000
}

// The 400th weekly date is 399 weeks after 3 January 2018, in August 2025, so March 2026 shows
// nothing and the bills total is an empty Decimal.
TEST_F(Calendar, ABillUnpaidPastFourHundredDueDatesStopsShowing) {
    // Weekly from January 2018: the 400th date falls in 2025.
    store->saveBill(bill("Forgotten", "5"_dec, newYorkTime(2018, 1, 3, 12), Repeat::weekly));
    settle();
    EXPECT_EQ(model.shown().bills, Decimal());
    for (const CalendarCell& cell : model.shown().cells)
        EXPECT_TRUE(cell.items.isEmpty());
}

// Expected and disputed royalties both show, in accent2 and with positive amounts; received ones
// and those in another month do not. The total is 300 + 120.5.
TEST_F(Calendar, RoyaltiesNotYetReceivedShowOnTheirDay) {
    store->saveRoyalty(royalty("ASCAP", "300"_dec, newYorkTime(2026, 3, 9, 12)));
    store->saveRoyalty(
        royalty("BMI", "120.5"_dec, newYorkTime(2026, 3, 9, 18), RoyaltyStatus::disputed));
    store->saveRoyalty(
        royalty("Label", "999"_dec, newYorkTime(2026, 3, 9, 12), RoyaltyStatus::received));
    store->saveRoyalty(royalty("April", "1"_dec, newYorkTime(2026, 4, 1, 0)));
    settle();
    EXPECT_EQ(titles(9), QStringList({"ASCAP", "BMI"}));
    EXPECT_EQ(day(9).items[1], (CalendarItem{"BMI", "120.5"_dec, Color::accent2}));
    EXPECT_EQ(model.shown().royalties, "420.5"_dec);
    EXPECT_EQ(model.summary(), "Bills this month: $0.00   \u00B7   Royalties expected: $420.50");
}

// The transfer on the 5th and the zero transaction on the 7th show nothing. On the 6th the deposit
// and the royalty-kind transaction add up to one "Money in" of 120, and the two expenses to one
// "Money out" of −42.5, which the tip shows without its sign.
TEST_F(Calendar, MoneyInBeforeMoneyOutAndTransfersLeftOut) {
    store->transfer(accounts()[0].id, accounts()[1].id, "40"_dec, newYorkTime(2026, 3, 5, 12), {});
    add(tx("Client", "100"_dec, newYorkTime(2026, 3, 6, 9), TxKind::deposit));
    add(tx("Shop", "-30"_dec, newYorkTime(2026, 3, 6, 10)));
    add(tx("Shop", "-12.5"_dec, newYorkTime(2026, 3, 6, 11)));
    add(tx("Client", "20"_dec, newYorkTime(2026, 3, 6, 12), TxKind::royalty));
    add(tx("Nothing", "0"_dec, newYorkTime(2026, 3, 7, 12)));
    settle();
    EXPECT_TRUE(titles(5).isEmpty());
    EXPECT_TRUE(titles(7).isEmpty());
    ASSERT_EQ(day(6).items.size(), 2);
    EXPECT_EQ(day(6).items[0], (CalendarItem{"Money in", "120"_dec, Color::green}));
    EXPECT_EQ(day(6).items[1], (CalendarItem{"Money out", "-42.5"_dec, Color::muted}));
    EXPECT_EQ(toolTip(6), "Money in: $120.00\nMoney out: $42.50");
}

// Laid out as the tip draws it, a line shows the name first and the amount
// after it with the currency sign before the figures, whatever script the
// name is in: Arabic letters would pull the sign after the figures
// ("264.33$"), Hebrew ones would not.
TEST_F(Calendar, AToolTipLineShowsTheAmountAsWrittenAfterANameInAnyScript) {
    const struct {
        const char* script;
        const char* name;
    } names[] = {{"Latin", "Rent"}, {"Hebrew", "שכר דירה"}, {"Arabic", "إيجار"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.script);
        const QString name = QString::fromUtf8(n.name);
        // The amount is −264.33, yet the line is expected to show "$264.33", with no minus sign.
        const QString line = calendarToolTipLine(CalendarItem{name, "-264.33"_dec, Color::accent});
        // No line width is set, so the whole tip line is laid out as a single line.
        QTextLayout layout(line);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // Where the glyph of the character at `at` is drawn, left to right.
        const auto x = [&](qsizetype at) {
            const QList<QGlyphRun> runs = layout.glyphRuns(int(at), 1);
            return runs.isEmpty() || runs.first().positions().isEmpty()
                       ? -1.0
                       : runs.first().positions().first().x();
        };
        const qsizetype sign = line.indexOf(u'$');
        ASSERT_GT(sign, 0);
        const QString amount = QStringLiteral("$264.33");
        ASSERT_EQ(line.mid(sign, amount.size()), amount);
        // Each character of "$264.33" must be drawn to the right of the one before it, and the
        // name's first letter to the left of the sign.
        for (qsizetype i = 1; i < amount.size(); ++i)
            EXPECT_LT(x(sign + i - 1), x(sign + i)) << "at " << amount.mid(i - 1, 2).toStdString();
        EXPECT_LT(x(line.indexOf(name.front())), x(sign)) << "the name comes first";
    }
}

// A day ends at 23:59:59 and the next starts at 00:00:00. The transaction 600 ms after the 14th's
// last second shows on neither the 14th nor the 15th.
TEST_F(Calendar, DaysEndAtTheirLastWholeSecond) {
    add(tx("Last second", "-1"_dec, newYorkTime(2026, 3, 14, 23, 59, 59)));
    add(tx("First second", "-2"_dec, newYorkTime(2026, 3, 16, 0, 0, 0)));
    Transaction between =
        tx("Between", "-4"_dec, newYorkTime(2026, 3, 14, 23, 59, 59).addMSecs(600));
    add(between);
    settle();
    EXPECT_EQ(day(14).items, QList<CalendarItem>({{"Money out", "-1"_dec, Color::muted}}));
    EXPECT_TRUE(day(15).items.isEmpty());
    EXPECT_EQ(day(16).items, QList<CalendarItem>({{"Money out", "-2"_dec, Color::muted}}));
}

TEST_F(Calendar, StepsAMonthAtATimeAndComesBackToToday) {
    // Stepping on from 31 January gives February, not March. February 2026 starts on a Sunday and
    // has no blanks, so it has 28 rows.
    model.setMonth(newYorkTime(2026, 1, 31, 12));
    EXPECT_EQ(model.monthTitle(), "JANUARY 2026");
    model.nextMonth();
    EXPECT_EQ(model.monthTitle(), "FEBRUARY 2026");
    EXPECT_EQ(model.rowCount(), 28);
    model.previousMonth();
    EXPECT_EQ(model.monthTitle(), "JANUARY 2026");
    // 1 January 2026 is a Thursday.
    EXPECT_EQ(model.rowCount(), 4 + 31);
    model.showToday();
    EXPECT_EQ(model.monthTitle(), "MARCH 2026");
}

TEST_F(Calendar, CellsChangeInPlaceAndOnlyTheTailComesAndGoes) {
    // The tester checks the model's signals and data for consistency after every change made
    // below.
    QAbstractItemModelTester tester(&model);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changedData(&model, &QAbstractItemModel::dataChanged);

    model.nextMonth(); // April 2026: 3 blanks + 30 days, from 31 cells
    EXPECT_EQ(model.rowCount(), 33);
    // From March (31 cells) to April (33) there is one insertion of rows 31 to 32; stepping back
    // removes from row 31, and the model is never reset.
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 31);
    EXPECT_EQ(inserted[0][2].toInt(), 32);
    model.previousMonth();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 31);
    EXPECT_EQ(resets.size(), 0);

    // One transaction changes its one cell, once, though add() assigns the
    // book twice.
    changedData.clear();
    // `changed` fires once per recompute, so a count of 1 shows the two book assignments led to a
    // single recompute.
    QSignalSpy recomputed(&model, &CalendarModel::changed);
    add(tx("Shop", "-5"_dec, newYorkTime(2026, 3, 12, 12)));
    settle();
    EXPECT_EQ(recomputed.size(), 1);
    ASSERT_EQ(changedData.size(), 1);
    // The one dataChanged covers only the row of the 12th, from first to last.
    EXPECT_EQ(changedData[0][0].toModelIndex().row(), rowOfDay(12));
    EXPECT_EQ(changedData[0][1].toModelIndex().row(), rowOfDay(12));
}
