// The reports' periods, figures, shares and budgets, computed from the store
// without a window.
#include "tests/screens/screens_fixture.h"

#include "screens/reports.h"

#include "book/codec.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace screenstest;

namespace {

// Fixture for the reports tests: a ReportsModel bound to the fixture's store, plus helpers that
// add categorised deposits and expenses and set category budgets by writing a changed copy of the
// book back to the store.
class Reports : public ScreensTest {
protected:
    // The base class is built before this member, so the store already exists when the model is
    // given it; tests change the store and call settle() before reading any figure.
    Reports() { model.setStore(store.get()); }

    // A role of every row, as the list gives it to the screen.
    QStringList column(CategoryRowsModel* list, const char* role) const {
        // roleNames() maps role numbers to names, and key() looks one up in reverse with -1 when
        // nothing matches. A misspelt role then fills every row with "<no role>" and fails the
        // comparison, instead of reading some other role.
        const int r = list->roleNames().key(role, -1);
        QStringList out;
        for (int i = 0; i < list->rowCount(); ++i)
            out.append(r < 0 ? QStringLiteral("<no role>")
                             : list->data(list->index(i), r).toString());
        return out;
    }
    // Every category with that name gets the budget, duplicates included. The whole book is then
    // stored again through setBook.
    void setBudget(const char* name, Decimal budget) {
        Book book = store->book();
        for (Category& c : book.categories)
            if (c.name == QLatin1String(name)) c.budget = budget;
        store->setBook(book);
    }
    // The amount is passed through unchanged, so callers give spending as a negative number.
    Transaction spend(const char* category, Decimal amount, const QDateTime& date) {
        Transaction t = tx("Shop", amount, date);
        t.category = QString::fromUtf8(category);
        return add(t);
    }
    // Deposit with the fixed payee "Client"; its category, like spend's, is taken from UTF-8 text.
    Transaction earn(const char* category, Decimal amount, const QDateTime& date) {
        Transaction t = tx("Client", amount, date, TxKind::deposit);
        t.category = QString::fromUtf8(category);
        return add(t);
    }

    ReportsModel model;
};

// name becomes the parameterised test's name. now is the moment the range is reckoned from. start
// and end are the inclusive first and last instants expected.
struct PeriodCase {
    const char* name;
    QDateTime now;
    ReportPeriod period;
    QDateTime start;
    QDateTime end;
};

class ReportPeriods : public ::testing::TestWithParam<PeriodCase> {};

} // namespace

TEST_P(ReportPeriods, RangeIsClosedAndReckonedInTheUsersZone) {
    const PeriodCase& c = GetParam();
    const DateRange range = reportRange(c.period, c.now);
    EXPECT_EQ(range.start, c.start);
    EXPECT_EQ(range.end, c.end);
}

// The name lambda gives each case a readable test name; gtest accepts only letters, digits and
// underscores there, so the names use nothing else.
INSTANTIATE_TEST_SUITE_P(
    Periods, ReportPeriods,
    ::testing::Values(
        PeriodCase{"ThisMonthOn31March", newYorkTime(2026, 3, 31, 15), ReportPeriod::thisMonth,
                   newYorkTime(2026, 3, 1, 0), newYorkTime(2026, 3, 31, 23, 59, 59)},
        PeriodCase{"LastMonthOn31MarchIsAllOfFebruary", newYorkTime(2026, 3, 31, 15),
                   ReportPeriod::lastMonth, newYorkTime(2026, 2, 1, 0),
                   newYorkTime(2026, 2, 28, 23, 59, 59)},
        PeriodCase{"Last12MonthsOn31March", newYorkTime(2026, 3, 31, 15),
                   ReportPeriod::last12Months, newYorkTime(2025, 4, 1, 0),
                   newYorkTime(2026, 3, 31, 23, 59, 59)},
        PeriodCase{"ThisYearRunsToTheEndOfTheFile", newYorkTime(2026, 3, 31, 15),
                   ReportPeriod::thisYear, newYorkTime(2026, 1, 1, 0), lastInstantOfFile()},
        PeriodCase{"LastYear", newYorkTime(2026, 3, 31, 15), ReportPeriod::lastYear,
                   newYorkTime(2025, 1, 1, 0), newYorkTime(2025, 12, 31, 23, 59, 59)},
        // The first second of a year: last month and last year are the year
        // before.
        PeriodCase{"LastMonthOnNewYear", newYorkTime(2026, 1, 1, 0), ReportPeriod::lastMonth,
                   newYorkTime(2025, 12, 1, 0), newYorkTime(2025, 12, 31, 23, 59, 59)},
        PeriodCase{"ThisYearOnNewYear", newYorkTime(2026, 1, 1, 0), ReportPeriod::thisYear,
                   newYorkTime(2026, 1, 1, 0), lastInstantOfFile()},
        // The last second of a year, which is already the next one in UTC.
        PeriodCase{"LastYearOnNewYearsEve", newYorkTime(2025, 12, 31, 23, 59, 59),
                   ReportPeriod::lastYear, newYorkTime(2024, 1, 1, 0),
                   newYorkTime(2024, 12, 31, 23, 59, 59)},
        PeriodCase{"Last12MonthsInDecember", newYorkTime(2025, 12, 31, 23, 59, 59),
                   ReportPeriod::last12Months, newYorkTime(2025, 1, 1, 0),
                   newYorkTime(2025, 12, 31, 23, 59, 59)}),
    [](const auto& info) { return std::string(info.param.name); });

// lastInstantOfFile is exactly the latest instant canHold accepts: one millisecond later is
// refused.
TEST(ReportRules, TheFarBoundIsTheLastInstantTheMoneyFileHolds) {
    EXPECT_TRUE(MoneyFile::canHold(lastInstantOfFile()));
    EXPECT_FALSE(MoneyFile::canHold(lastInstantOfFile().addMSecs(1)));
}

// Each case gives the part, the whole and the whole-percent text expected; the trailing comments
// give the exact quotient before rounding.
TEST(ReportRules, WholePercentsRoundHalvesAwayFromZero) {
    const struct {
        Decimal part;
        Decimal whole;
        const char* percent;
    } cases[] = {
        {"1"_dec, "8"_dec, "13%"},      // 12.5
        {"29"_dec, "200"_dec, "15%"},   // 14.5, which a double takes for 14.4999…
        {"57"_dec, "200"_dec, "29%"},   // 28.5
        {"1"_dec, "200"_dec, "1%"},     // 0.5
        {"1"_dec, "201"_dec, "0%"},     // 0.497…
        {"1"_dec, "3"_dec, "33%"},      // 33.33…
        {"2"_dec, "3"_dec, "67%"},      // 66.66…
        {"0"_dec, "5"_dec, "0%"},       //
        {"5"_dec, "5"_dec, "100%"},     //
        {"0.01"_dec, "1000"_dec, "0%"}, //
        {"1"_dec, "0"_dec, "0%"},       // no whole to take a share of
        {"-1"_dec, "8"_dec, "-13%"},    // away from zero below it too
    };
    // On failure the message shows the part and the whole of the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(wholePercent(c.part, c.whole), c.percent)
            << c.part.toString() << " / " << c.whole.toString();
}

// Only the first row named Royalties counts here. 100 of 800 is 12.5%, which rounds to 13%; with
// the 50 added it would be 18.75%, or 19%.
TEST(ReportRules, RoyaltyShareIsADashWithoutIncome) {
    const QList<CategoryAmount> rows{
        {"Paycheck", "700"_dec}, {"Royalties", "100"_dec}, {"Royalties", "50"_dec}};
    EXPECT_EQ(royaltyShare(rows, "800"_dec), "13%");
    EXPECT_EQ(royaltyShare({{"Paycheck", "800"_dec}}, "800"_dec), "0%");
    EXPECT_EQ(royaltyShare({}, Decimal()), "\u2014");
    // A negative income gives the dash, just as no income does.
    EXPECT_EQ(royaltyShare(rows, "-1"_dec), "\u2014");
    // Only the name exactly.
    EXPECT_EQ(royaltyShare({{"royalties", "800"_dec}}, "800"_dec), "0%");
}

// The width times the share, floored at 3 points. 400 × 0.001 is 0.4, which becomes 3, and a zero
// width still gives 3.
TEST(ReportRules, BarsAreTheirShareOfTheWidthButNeverUnderThreePoints) {
    EXPECT_DOUBLE_EQ(categoryBarWidth(400, 0.5), 200);
    EXPECT_DOUBLE_EQ(categoryBarWidth(400, 1), 400);
    EXPECT_DOUBLE_EQ(categoryBarWidth(400, 0.001), 3);
    EXPECT_DOUBLE_EQ(categoryBarWidth(400, 0), 3);
    EXPECT_DOUBLE_EQ(categoryBarWidth(0, 0.5), 3);
}

// Rent has no budget and is left out. The first Food budget (50) wins over the later 80. Gigs,
// with its flag set, still gets an entry, so there are two keys.
TEST(ReportRules, TheFirstOfTwoCategoriesOfOneNameGivesTheBudget) {
    const QList<Category> categories{{"Food", false, "50"_dec},
                                     {"Rent", false, std::nullopt},
                                     {"Food", false, "80"_dec},
                                     {"Gigs", true, "10"_dec}};
    const QHash<QString, Decimal> budgets = categoryBudgets(categories);
    EXPECT_EQ(budgets.size(), 2);
    EXPECT_EQ(budgets.value("Food"), "50"_dec);
    EXPECT_EQ(budgets.value("Gigs"), "10"_dec);
}

// Only March counts for this month: the February 27 deposit and the 5000 transfer stay out. Income
// is 800, spending 300.25 and net +499.75. The shares 87.5% and 12.5% round separately to 88% and
// 13%, so together they show 101%.
TEST_F(Reports, TilesOfThisMonth) {
    earn("Paycheck", "700"_dec, newYorkTime(2026, 3, 2, 12));
    earn("Royalties", "100"_dec, newYorkTime(2026, 3, 3, 12));
    spend("Groceries", "-300.25"_dec, newYorkTime(2026, 3, 4, 12));
    store->transfer(accounts()[0].id, accounts()[1].id, "5000"_dec, newYorkTime(2026, 3, 5, 12),
                    {});
    earn("Paycheck", "9999"_dec, newYorkTime(2026, 2, 27, 12));
    settle();
    EXPECT_EQ(model.income(), "$800.00");
    EXPECT_EQ(model.spending(), "$300.25");
    EXPECT_EQ(model.net(), "+$499.75");
    EXPECT_FALSE(model.netBelowZero());
    EXPECT_EQ(model.royaltyShareText(), "13%");
    EXPECT_EQ(column(model.incomeRows(), "name"), QStringList({"Paycheck", "Royalties"}));
    EXPECT_EQ(column(model.incomeRows(), "percentText"), QStringList({"88%", "13%"}));
    EXPECT_EQ(column(model.incomeRows(), "amountText"), QStringList({"$700.00", "$100.00"}));
    EXPECT_EQ(column(model.spendingRows(), "percentText"), QStringList({"100%"}));
}

// With nothing in the book, net zero carries no sign and is not below zero, and the royalty share
// is a dash.
TEST_F(Reports, AnEmptyPeriodHasADashNoRowsAndAGreenNet) {
    EXPECT_EQ(model.income(), "$0.00");
    EXPECT_EQ(model.spending(), "$0.00");
    EXPECT_EQ(model.net(), "$0.00");
    EXPECT_FALSE(model.netBelowZero());
    EXPECT_EQ(model.royaltyShareText(), "\u2014");
    EXPECT_EQ(model.incomeRows()->count(), 0);
    EXPECT_EQ(model.spendingRows()->count(), 0);
}

// Money in equal to money out gives exactly zero, which is not below zero. One cent more spent
// gives -$0.01, which is.
TEST_F(Reports, EqualMoneyInAndOutIsGreenOneCentMoreOutIsNot) {
    earn("Paycheck", "50"_dec, newYorkTime(2026, 3, 2, 12));
    spend("Groceries", "-50"_dec, newYorkTime(2026, 3, 3, 12));
    settle();
    EXPECT_EQ(model.net(), "$0.00");
    EXPECT_FALSE(model.netBelowZero());
    spend("Groceries", "-0.01"_dec, newYorkTime(2026, 3, 3, 12));
    settle();
    EXPECT_EQ(model.net(), "-$0.01");
    EXPECT_TRUE(model.netBelowZero());
}

// A monthly budget of 100 covers each month-long period. The three year-long periods scale it to
// 1,200, which is why the expected texts are indexed by period number.
TEST_F(Reports, BudgetsScaleWithThePeriodAndTurnRedOnceExceeded) {
    setBudget("Groceries", "100"_dec);
    setBudget("Paycheck", "5"_dec); // income categories never show one
    earn("Paycheck", "10"_dec, newYorkTime(2026, 3, 2, 12));
    spend("Groceries", "-100"_dec, newYorkTime(2026, 3, 2, 12));
    spend("Dining out", "-40"_dec, newYorkTime(2026, 3, 2, 12));
    spend("Groceries", "-100"_dec, newYorkTime(2026, 2, 10, 12));
    settle();

    const char* const expected[] = {"budget $100.00", "budget $100.00", "budget $1,200.00",
                                    "budget $1,200.00", "budget $1,200.00"};
    // kReportPeriods is the number of periods; the loop goes through them by index, and the
    // expected array is indexed the same way.
    for (int period = 0; period < kReportPeriods; ++period) {
        model.setPeriod(period);
        const QList<CategoryBarRow>& rows = model.spendingRows()->rows();
        // Last year is 2025, which has no spending, so there is no row to hold a budget.
        if (period == int(ReportPeriod::lastYear)) {
            EXPECT_TRUE(rows.isEmpty());
            continue;
        }
        ASSERT_FALSE(rows.isEmpty()) << period;
        EXPECT_EQ(rows[0].name, "Groceries");
        EXPECT_EQ(rows[0].budgetText, expected[period]) << period;
        EXPECT_FALSE(rows[0].overBudget) << period;
    }
    // Back at period 0, this month: Dining out has no budget and shows empty text. Paycheck's
    // budget of 5 is never shown on the income row.
    model.setPeriod(0);
    EXPECT_EQ(column(model.spendingRows(), "budgetText"), QStringList({"budget $100.00", ""}));
    EXPECT_EQ(column(model.incomeRows(), "budgetText"), QStringList({""}));

    // 100.01 is over a budget of 100, while exactly 100 earlier was not, so overBudget needs the
    // amount to be strictly over.
    spend("Groceries", "-0.01"_dec, newYorkTime(2026, 3, 3, 12));
    settle();
    EXPECT_EQ(column(model.spendingRows(), "overBudget"), QStringList({"true", "false"}));
    // Over twelve months the same 200.01 is well inside 1,200.
    model.setPeriod(int(ReportPeriod::last12Months));
    EXPECT_EQ(column(model.spendingRows(), "overBudget"), QStringList({"false", "false"}));
}

// This year runs to the file's last instant, so 1 + 20 + 300 = 321. The deposit at 23:59:59 on
// December 31, 2025 falls in last year alone.
TEST_F(Reports, ThisYearReachesIntoLaterYearsAndLastYearStopsAtItsEnd) {
    earn("Paycheck", "1"_dec, newYorkTime(2026, 1, 1, 0));
    earn("Paycheck", "20"_dec, newYorkTime(2031, 6, 1, 12));
    earn("Paycheck", "300"_dec, newYorkTime(9999, 12, 31, 12));
    earn("Paycheck", "4000"_dec, newYorkTime(2025, 12, 31, 23, 59, 59));
    settle();
    model.setPeriod(int(ReportPeriod::thisYear));
    EXPECT_EQ(model.income(), "$321.00");
    model.setPeriod(int(ReportPeriod::lastYear));
    EXPECT_EQ(model.income(), "$4,000.00");
}

// The chart's twelve bars start in April, so they end with this month, March. Out-of-range period
// 7 is ignored and the period stays 0. The five real changes signal five times and leave the chart
// alone.
TEST_F(Reports, ThePeriodLeavesTheChartAloneAndABookChangeIsTakenOnce) {
    earn("Paycheck", "10"_dec, newYorkTime(2026, 3, 2, 12));
    settle();
    const QVariantList bars = model.chart()->bars();
    ASSERT_EQ(bars.size(), 12);
    EXPECT_EQ(bars.first().toMap().value("label").toString(), "Apr");
    QSignalSpy chartChanged(model.chart(), &MonthlyChartModel::changed);
    QSignalSpy periodChanged(&model, &ReportsModel::periodChanged);
    for (int period : {1, 2, 3, 4, 0})
        model.setPeriod(period);
    model.setPeriod(7);
    EXPECT_EQ(model.period(), 0);
    EXPECT_EQ(periodChanged.size(), 5);
    EXPECT_EQ(chartChanged.size(), 0);
    EXPECT_EQ(model.chart()->bars(), bars);

    QSignalSpy recomputed(&model, &ReportsModel::changed);
    // Adding the deposit assigns the book twice, yet the model recomputes and signals changed only
    // once.
    earn("Paycheck", "5"_dec, newYorkTime(2026, 3, 3, 12)); // two assignments of the book
    settle();
    EXPECT_EQ(recomputed.size(), 1);
    EXPECT_EQ(model.income(), "$15.00");
}

// Changing the period updates existing rows in place. Rows are inserted or removed only at the
// end, and the model is never reset.
TEST_F(Reports, APeriodChangeChangesRowsInPlaceAndOnlyTheTailComesAndGoes) {
    earn("Paycheck", "10"_dec, newYorkTime(2026, 3, 2, 12));
    spend("Groceries", "-30"_dec, newYorkTime(2026, 3, 2, 12));
    spend("Groceries", "-50"_dec, newYorkTime(2026, 2, 10, 12));
    spend("Dining out", "-40"_dec, newYorkTime(2026, 2, 11, 12));
    settle();
    CategoryRowsModel* rows = model.spendingRows();
    // QAbstractItemModelTester checks that every signal the rows model sends is consistent with
    // its own state.
    QAbstractItemModelTester tester(rows);
    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changedData(rows, &QAbstractItemModel::dataChanged);
    QSignalSpy count(rows, &CategoryRowsModel::countChanged);

    // This month: Groceries 30 (100%); all of February added: Groceries 80,
    // Dining out 40. The first row keeps its name, the second comes.
    model.setPeriod(int(ReportPeriod::thisYear));
    EXPECT_EQ(column(rows, "name"), QStringList({"Groceries", "Dining out"}));
    EXPECT_EQ(column(rows, "percentText"), QStringList({"67%", "33%"}));
    ASSERT_EQ(inserted.size(), 1);
    // rowsInserted carries (parent, first, last), so this is one row inserted at index 1.
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(inserted[0][2].toInt(), 1);
    ASSERT_EQ(changedData.size(), 1);
    EXPECT_EQ(changedData[0][0].toModelIndex().row(), 0);
    // The third argument of dataChanged is the list of changed roles. Groceries goes from 30 to 80
    // of 120, so its amount, percent and share change but its name does not.
    const auto roles = changedData[0][2].value<QList<int>>();
    EXPECT_EQ(roles,
              QList<int>({CategoryRowsModel::AmountTextRole, CategoryRowsModel::PercentTextRole,
                          CategoryRowsModel::ShareRole}));
    EXPECT_EQ(count.size(), 1);

    // Last month: Groceries 50, Dining out 40, the same rows; then nothing.
    changedData.clear();
    model.setPeriod(int(ReportPeriod::lastMonth));
    EXPECT_EQ(column(rows, "amountText"), QStringList({"$50.00", "$40.00"}));
    // Groceries 80→50 and Dining out 40→40 both change share, so each gets its own dataChanged
    // signal, and the count stays two.
    EXPECT_EQ(changedData.size(), 2);
    EXPECT_EQ(count.size(), 1);
    model.setPeriod(int(ReportPeriod::lastYear));
    EXPECT_EQ(rows->count(), 0);
    // Last year has no spending, so both rows leave in a single removal covering rows 0 to 1.
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(removed[0][2].toInt(), 1);
    EXPECT_EQ(resets.size(), 0);
}
