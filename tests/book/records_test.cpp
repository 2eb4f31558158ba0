/*
 * Checks book/records.h under a clock fixed in New York time: next() stepping repeating dates, the
 * Cal helpers for local days across daylight-saving gaps, default values of Book, Transaction,
 * Bill and Account, and how enum values map to raw text, titles and icons. ScopedClock installs
 * the FixedClock for a test's lifetime, so Cal::startOfToday and local dates follow the fixed
 * time.
 */
#include "book/records.h"
#include "platform/clock.h"
#include "tests/support/decimal.h"
#include "tests/support/times.h"

#include <gtest/gtest.h>

namespace {

class RepeatNext : public ::testing::Test {
protected:
    // Declared before scoped, so members initialise in that order and the clock exists when
    // ScopedClock takes it.
    FixedClock clock{newYorkTime(2026, 1, 1, 9), newYorkZone()};
    ScopedClock scoped{clock};
};

// The day is clamped to the month's end and not restored: 31 January gives 28 February, then 28
// March. Quarterly from 30 November 2027 lands on 29 February 2028 in the leap year.
TEST_F(RepeatNext, MonthEndsClampAndStayClamped) {
    const auto feb = next(Repeat::monthly, newYorkTime(2026, 1, 31, 9));
    ASSERT_TRUE(feb);
    EXPECT_EQ(*feb, newYorkTime(2026, 2, 28, 9));
    EXPECT_EQ(next(Repeat::monthly, *feb), newYorkTime(2026, 3, 28, 9));
    EXPECT_EQ(next(Repeat::quarterly, newYorkTime(2027, 11, 30, 9)), newYorkTime(2028, 2, 29, 9));
    EXPECT_EQ(next(Repeat::quarterly, newYorkTime(2026, 11, 30, 9)), newYorkTime(2027, 2, 28, 9));
    EXPECT_EQ(next(Repeat::yearly, newYorkTime(2028, 2, 29, 9)), newYorkTime(2029, 2, 28, 9));
}

TEST_F(RepeatNext, DaysAreCalendarDaysAcrossDaylightSaving) {
    // 7 March 2026 is the Saturday before clocks go forward in New York.
    const QDateTime sat = newYorkTime(2026, 3, 7, 9);
    EXPECT_EQ(next(Repeat::weekly, sat), newYorkTime(2026, 3, 14, 9));
    // One hour is skipped that night, so a week of calendar days is 167 hours, not 168.
    EXPECT_EQ(next(Repeat::weekly, sat)->toSecsSinceEpoch() - sat.toSecsSinceEpoch(), 167 * 3600);
    EXPECT_EQ(next(Repeat::biweekly, sat), newYorkTime(2026, 3, 21, 9));
}

TEST_F(RepeatNext, OnceGivesNothing) {
    EXPECT_FALSE(next(Repeat::once, newYorkTime(2026, 5, 5, 9)).has_value());
}

// Cal::at moves a time in the spring gap forward to 03:00. monthRange ends one second before the
// next month's local midnight.
TEST(Calendar, GapMovesForwardAndMonthRangeIsLocal) {
    FixedClock clock{newYorkTime(2026, 3, 8, 9), newYorkZone()};
    ScopedClock scoped{clock};
    // 02:30 does not exist on 8 March 2026 in New York.
    const QDateTime gap = Cal::at(QDate(2026, 3, 8), QTime(2, 30));
    EXPECT_EQ(Cal::local(gap).time(), QTime(3, 0));
    const auto [first, last] = Cal::monthRange(newYorkTime(2026, 2, 14, 9));
    EXPECT_EQ(first, newYorkTime(2026, 2, 1, 0, 0));
    EXPECT_EQ(last, newYorkTime(2026, 3, 1, 0, 0).addSecs(-1));
    EXPECT_EQ(Cal::startOfToday(), newYorkTime(2026, 3, 8, 0, 0));
}

TEST(Records, Defaults) {
    const Book book;
    // The book starts with 26 categories in a fixed order, none with a budget.
    ASSERT_EQ(book.categories.size(), 26);
    EXPECT_EQ(book.categories.first(), (Category{"Royalties", true, {}}));
    EXPECT_EQ(book.categories.last(), (Category{"Transfer", false, {}}));
    for (const auto& c : book.categories)
        EXPECT_FALSE(c.budget.has_value());
    EXPECT_EQ(book.currency, "USD");
    EXPECT_EQ(book.version, 1);

    Transaction tx{.date = QDateTime::currentDateTimeUtc(),
                   .accountID = QUuid::createUuid(),
                   .amount = Decimal(5),
                   .payee = "Test",
                   .category = "Shopping"};
    EXPECT_EQ(tx.note, "");
    EXPECT_TRUE(tx.cleared);
    EXPECT_EQ(tx.kind, TxKind::expense);
    EXPECT_FALSE(tx.transferPairID || tx.importHash);
    // Transactions compare on every field, so a different note alone makes them unequal.
    Transaction other = tx;
    other.note = "x";
    EXPECT_NE(tx, other);

    Bill bill{.name = "Rent", .amount = Decimal(1200), .due = tx.date};
    EXPECT_EQ(bill.repeats, Repeat::monthly);
    EXPECT_EQ(bill.category, "Bills & Utilities");
    EXPECT_EQ(bill.remindDays, 3);
    EXPECT_TRUE(bill.active && bill.history.isEmpty());

    // Account equality compares opening by value, so 1.5 and 1.50 match.
    Account a{.name = "A", .opening = "1.5"_dec};
    Account b = a;
    b.opening = "1.50"_dec;
    EXPECT_EQ(a, b);
}

TEST(Records, RawValues) {
    // Raw values are matched exactly, case included, and need not resemble the enumerator's name:
    // disputed reads from "Following up".
    EXPECT_EQ(fromRawValue<AccountKind>("Credit card"), AccountKind::credit);
    EXPECT_FALSE(fromRawValue<AccountKind>("credit").has_value());
    EXPECT_EQ(fromRawValue<RoyaltyStatus>("Following up"), RoyaltyStatus::disputed);
    EXPECT_EQ(rawValue(TxKind::expense), "expense");
    EXPECT_EQ(allCases<RoyaltySource>().size(), 10);
    EXPECT_EQ(title(Repeat::biweekly), "Every 2 weeks");
    EXPECT_EQ(icon(AccountKind::payment), "iphone");
}

} // namespace
