// The widgets' rules: the shared date formatters, a transaction row's
// symbol and second line, a bill line's dot and status, the chart's bars
// and marks.
#include "tests/screens/screens_fixture.h"

#include "screens/monthlychart.h"
#include "screens/rows.h"
#include "tests/support/scopedenv.h"
#include "tests/support/times.h"
#include "ui/dates.h"

using namespace screenstest;

namespace {

// Each case gives the values for LC_ALL, LC_TIME and LANG, with null where the case sets none. It
// also gives the three texts expected for noon on 3 March 2025: the full date, the short
// month-and-day form and the month heading.
struct DateCase {
    const char* all;
    const char* time;
    const char* lang;
    const char* date;
    const char* shortText;
    const char* month;
};

} // namespace

// The clock is pinned in New York, and the date under test is noon on 3 March 2025. So the day
// cannot shift with the zone, and only the locale changes between cases.
TEST(Dates, FollowTheDateLocaleOfTheEnvironment) {
    FixedClock clock(newYorkTime(2026, 3, 11, 12), newYorkZone());
    ScopedClock pin(clock);
    const QDateTime march3 = newYorkTime(2025, 3, 3, 12);
    const QList<DateCase> cases{
        {nullptr, nullptr, "en_US.UTF-8", "Mar 3, 2025", "Mar 3", "March 2025"},
        // LC_TIME speaks for dates over LANG, LC_ALL over both; the fixed
        // patterns keep their order, only the names follow the locale.
        {nullptr, "de_DE.UTF-8", "en_US.UTF-8", "03.03.2025", "März 3", "März 2025"},
        {"fr_FR.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "3 mars 2025", "mars 3", "mars 2025"},
        {nullptr, nullptr, "en_GB.UTF-8", "3 Mar 2025", "Mar 3", "March 2025"},
        {nullptr, nullptr, nullptr, "Mar 3, 2025", "Mar 3", "March 2025"},
    };
    for (const auto& c : cases) {
        // The trace prints "-" for a null setting, so a failing check names the exact combination
        // of the three variables that produced it.
        SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.time ? c.time : "-") + " " +
                     (c.lang ? c.lang : "-"));
        ScopedEnv env{{"LC_ALL", c.all}, {"LC_TIME", c.time}, {"LANG", c.lang}};
        EXPECT_EQ(tlDate(march3), QString::fromUtf8(c.date));
        EXPECT_EQ(tlShort(march3), QString::fromUtf8(c.shortText));
        EXPECT_EQ(tlMonth(march3), QString::fromUtf8(c.month));
    }
}

// The instant is given in UTC, and the formatters take the calendar day from the pinned clock's
// zone. At UTC-5, New York reads it as 22:30 on 28 February. At UTC+1, Berlin reads it as 04:30 on
// 1 March.
TEST(Dates, AreReckonedInTheClocksZone) {
    // 1 March 2026, 03:30 UTC is still 28 February in New York.
    const QDateTime instant(QDate(2026, 3, 1), QTime(3, 30), Qt::UTC);
    {
        FixedClock clock(instant, newYorkZone());
        ScopedClock pin(clock);
        EXPECT_EQ(tlShort(instant), "Feb 28");
        EXPECT_EQ(tlMonth(instant), "February 2026");
    }
    {
        FixedClock clock(instant, berlinZone());
        ScopedClock pin(clock);
        EXPECT_EQ(tlShort(instant), "Mar 1");
        EXPECT_EQ(tlMonth(instant), "March 2026");
    }
    // The year of the date, never the year its week belongs to.
    FixedClock clock(instant, newYorkZone());
    ScopedClock pin(clock);
    // 30 December 2024 is a Monday that falls in ISO week 1 of 2025. A pattern built on the
    // week-year would therefore print 2025 here.
    EXPECT_EQ(tlMonth(newYorkTime(2024, 12, 30, 12)), "December 2024");
    // An invalid QDateTime formats to an empty text rather than to a placeholder date.
    EXPECT_EQ(tlDate(QDateTime()), "");
}

// Each transaction kind maps to a symbol name of its own, and the five kinds checked here get five
// different names.
TEST(TxRowTexts, IconBySymbolOfTheKind) {
    EXPECT_EQ(txRowIcon(TxKind::deposit), "arrow.down.circle");
    EXPECT_EQ(txRowIcon(TxKind::expense), "arrow.up.circle");
    EXPECT_EQ(txRowIcon(TxKind::transfer), "arrow.left.arrow.right");
    EXPECT_EQ(txRowIcon(TxKind::royalty), "music.note");
    EXPECT_EQ(txRowIcon(TxKind::bill), "doc.text");
}

// The account name is passed beside the transaction, not read from it. So std::nullopt here stands
// for a row whose account is not shown.
TEST(TxRowTexts, SecondLineJoinsCategoryAccountAndNote) {
    struct Case {
        const char* category;
        std::optional<QString> account;
        const char* note;
        const char* sub;
    };
    // The parts are joined with " · ". The category is always the first part, the account is added
    // only when given, and the note only when non-empty. For example, an empty category with note
    // "n" gives " · n", while an empty category alone gives "".
    const QList<Case> cases{
        {"Groceries", QStringLiteral("Main checking"), "", "Groceries · Main checking"},
        {"Groceries", QStringLiteral("Main checking"), "weekly shop",
         "Groceries · Main checking · weekly shop"},
        {"Groceries", std::nullopt, "weekly shop", "Groceries · weekly shop"},
        // An empty category still comes first.
        {"", QStringLiteral("Main checking"), "", " · Main checking"},
        {"", std::nullopt, "", ""},
        {"", std::nullopt, "n", " · n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sub);
        // Only category and note are set on a default transaction, so nothing else it holds can
        // reach the second line.
        Transaction t;
        t.category = QString::fromUtf8(c.category);
        t.note = QString::fromUtf8(c.note);
        EXPECT_EQ(txRowSub(t, c.account), QString::fromUtf8(c.sub));
    }
}

class BillLines : public ScreensTest {
protected:
    // Every bill is named Rent and due at 09:00 New York time on the given day. By default it has
    // autopay off and is active, and the last two arguments turn autopay on or end the bill.
    Bill bill(int year, int month, int day, bool autopay = false, bool active = true) {
        Bill b;
        b.name = QStringLiteral("Rent");
        b.due = newYorkTime(year, month, day, 9);
        b.autopay = autopay;
        b.active = active;
        return b;
    }
};

// Now is 18:00 on 10 March, and days are counted between calendar dates, not hours. A bill due on
// 7 March is 3 days past and gets a red dot, with no autopay suffix. Bills due 0 to 3 days ahead
// get an accent dot, and from 4 days the dot is green. One day is written "1 day" and more are
// written "N days".
TEST_F(BillLines, DotAndStatusCountWholeDaysFromToday) {
    clock.setNow(newYorkTime(2026, 3, 10, 18));
    struct Case {
        Bill bill;
        BillLineState::Dot dot;
        const char* status;
    };
    const QList<Case> cases{
        {bill(2026, 3, 7), BillLineState::Dot::red, "OVERDUE · was due Mar 7"},
        {bill(2026, 3, 7, true), BillLineState::Dot::red, "OVERDUE · was due Mar 7"},
        {bill(2026, 3, 10, true), BillLineState::Dot::accent, "Due today · autopay"},
        {bill(2026, 3, 11), BillLineState::Dot::accent, "Due Mar 11 · in 1 day"},
        {bill(2026, 3, 13), BillLineState::Dot::accent, "Due Mar 13 · in 3 days"},
        {bill(2026, 3, 14), BillLineState::Dot::green, "Due Mar 14 · in 4 days"},
        // Ended and passed: never overdue, a negative count.
        {bill(2026, 3, 7, false, false), BillLineState::Dot::accent, "Due Mar 7 · in -3 days"},
        // Across the change to summer time on 8 March: still whole days.
        {bill(2026, 4, 10, true), BillLineState::Dot::green, "Due Apr 10 · in 31 days · autopay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const BillLineState state = billLineState(*store, c.bill);
        EXPECT_EQ(state.dot, c.dot);
        // In every case here the overdue flag is true exactly when the dot is red.
        EXPECT_EQ(state.overdue, c.dot == BillLineState::Dot::red);
        EXPECT_EQ(state.status, QString::fromUtf8(c.status));
    }
}

// Now is one second past midnight on 10 March. A bill due at 23:59:59 the same day is 0 days away,
// and without autopay its status is "Due today" with no suffix. The previous day's 23:59:59 is
// only two seconds earlier, yet it already counts as overdue.
TEST_F(BillLines, DueJustBeforeMidnightIsStillThatDay) {
    clock.setNow(newYorkTime(2026, 3, 10, 0, 0, 1));
    Bill b = bill(2026, 3, 10);
    b.due = newYorkTime(2026, 3, 10, 23, 59, 59);
    EXPECT_EQ(billLineState(*store, b).status, "Due today");
    b.due = newYorkTime(2026, 3, 9, 23, 59, 59);
    EXPECT_EQ(billLineState(*store, b).status, "OVERDUE · was due Mar 9");
}

// The period is added after " · " only when it is non-empty. Clearing it removes the separator as
// well.
TEST_F(BillLines, RoyaltyLineNamesThePeriodOnlyWhenThereIsOne) {
    Royalty r;
    r.expectedDate = newYorkTime(2026, 3, 3, 12);
    r.period = QStringLiteral("Q1");
    EXPECT_EQ(royaltyExpectedLine(r), "Expected Mar 3 · Q1");
    r.period.clear();
    EXPECT_EQ(royaltyExpectedLine(r), "Expected Mar 3");
}

// Each month gives two points, In then Out, so point i belongs to month i/2. For example, point 5
// is March's Out at 50.25, and point 4 is March's In at 300.
TEST(MonthlyChart, SixRowsGiveTwelveBarsInThenOut) {
    QList<MonthTotals> rows;
    for (int m = 1; m <= 6; ++m)
        rows.append(MonthTotals{newYorkTime(2026, m, 1, 0), "100"_dec * m, "50.25"_dec});
    const auto points = MonthlyChartModel::points(rows);
    ASSERT_EQ(points.size(), 12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].month, rows[i / 2].month);
        EXPECT_EQ(points[i].kind, i % 2 == 0 ? "In" : "Out");
        EXPECT_DOUBLE_EQ(points[i].value, i % 2 == 0 ? 100.0 * (i / 2 + 1) : 50.25);
    }

    // The bars are one per month. June's In of 600 is the tallest value, so the top mark is 600
    // and each fraction is a value divided by 600. That gives 1.0 for June's In and 50.25/600 for
    // its Out.
    MonthlyChartModel chart;
    chart.setData(rows);
    ASSERT_EQ(chart.bars().size(), 6);
    const QVariantMap last = chart.bars().last().toMap();
    EXPECT_EQ(last.value("label").toString(), "Jun");
    EXPECT_EQ(last.value("inText").toString(), "$600.00");
    // The axis tops out at a round mark at or over the tallest bar.
    const QVariantList ticks = chart.ticks();
    EXPECT_EQ(ticks.last().toMap().value("label").toString(), "600");
    EXPECT_DOUBLE_EQ(last.value("inFraction").toDouble(), 1.0);
    EXPECT_NEAR(last.value("outFraction").toDouble(), 50.25 / 600, 1e-12);
}

// Each case pairs a tallest value with its marks from 0. The step scales with the value: 1000
// gives steps of 500, 1001 needs a fourth mark at 1500, 37.5 rounds up to 40 in steps of 10, and
// 123456 reaches 150000. A zero maximum still gets a top mark of 1.
TEST(MonthlyChart, MarksAreRoundStepsUpToTheTallestBar) {
    const QList<std::pair<double, QList<double>>> cases{
        {0, {0, 1}},
        {1000, {0, 500, 1000}},
        {1001, {0, 500, 1000, 1500}},
        {4, {0, 1, 2, 3, 4}},
        {37.5, {0, 10, 20, 30, 40}},
        {0.3, {0, 0.1, 0.2, 0.3}},
        {123456, {0, 50000, 100000, 150000}},
    };
    for (const auto& [maximum, marks] : cases) {
        SCOPED_TRACE(maximum);
        const QList<double> got = MonthlyChartModel::tickValues(maximum);
        ASSERT_EQ(got.size(), marks.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], marks[i], 1e-9);
        EXPECT_GE(got.last(), maximum);
    }
    // Here the label groups thousands with commas, and 0.2 with a step of 0.1 keeps one decimal.
    EXPECT_EQ(MonthlyChartModel::tickLabel(150000, 50000), "150,000");
    EXPECT_EQ(MonthlyChartModel::tickLabel(0.2, 0.1), "0.2");
}
