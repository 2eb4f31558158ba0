#include "book/records.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

QDateTime ny(int y, int m, int d, int h = 9, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("America/New_York")).toUTC();
}

class RepeatNext : public ::testing::Test {
protected:
    FixedClock clock{ny(2026, 1, 1), QTimeZone("America/New_York")};
    ScopedClock scoped{clock};
};

TEST_F(RepeatNext, MonthEndsClampAndStayClamped) {
    const auto feb = next(Repeat::monthly, ny(2026, 1, 31));
    ASSERT_TRUE(feb);
    EXPECT_EQ(*feb, ny(2026, 2, 28));
    EXPECT_EQ(next(Repeat::monthly, *feb), ny(2026, 3, 28));
    EXPECT_EQ(next(Repeat::quarterly, ny(2027, 11, 30)), ny(2028, 2, 29));
    EXPECT_EQ(next(Repeat::quarterly, ny(2026, 11, 30)), ny(2027, 2, 28));
    EXPECT_EQ(next(Repeat::yearly, ny(2028, 2, 29)), ny(2029, 2, 28));
}

TEST_F(RepeatNext, DaysAreCalendarDaysAcrossDaylightSaving) {
    // 7 March 2026 is the Saturday before clocks go forward in New York.
    const QDateTime sat = ny(2026, 3, 7);
    EXPECT_EQ(next(Repeat::weekly, sat), ny(2026, 3, 14));
    EXPECT_EQ(next(Repeat::weekly, sat)->toSecsSinceEpoch() - sat.toSecsSinceEpoch(), 167 * 3600);
    EXPECT_EQ(next(Repeat::biweekly, sat), ny(2026, 3, 21));
}

TEST_F(RepeatNext, OnceGivesNothing) {
    EXPECT_FALSE(next(Repeat::once, ny(2026, 5, 5)).has_value());
}

TEST(Calendar, GapMovesForwardAndMonthRangeIsLocal) {
    FixedClock clock{ny(2026, 3, 8), QTimeZone("America/New_York")};
    ScopedClock scoped{clock};
    // 02:30 does not exist on 8 March 2026 in New York.
    const QDateTime gap = Cal::at(QDate(2026, 3, 8), QTime(2, 30));
    EXPECT_EQ(Cal::local(gap).time(), QTime(3, 0));
    const auto [first, last] = Cal::monthRange(ny(2026, 2, 14));
    EXPECT_EQ(first, ny(2026, 2, 1, 0, 0));
    EXPECT_EQ(last, ny(2026, 3, 1, 0, 0).addSecs(-1));
    EXPECT_EQ(Cal::startOfToday(), ny(2026, 3, 8, 0, 0));
}

TEST(Records, Defaults) {
    const Book book;
    ASSERT_EQ(book.categories.size(), 26);
    EXPECT_EQ(book.categories.first(), (Category{"Royalties", true, {}}));
    EXPECT_EQ(book.categories.last(), (Category{"Transfer", false, {}}));
    for (const auto& c : book.categories) EXPECT_FALSE(c.budget.has_value());
    EXPECT_EQ(book.currency, "USD");
    EXPECT_EQ(book.version, 1);

    Transaction tx{.date = QDateTime::currentDateTimeUtc(), .accountID = QUuid::createUuid(),
                   .amount = Decimal(5), .payee = "Test", .category = "Shopping"};
    EXPECT_EQ(tx.note, "");
    EXPECT_TRUE(tx.cleared);
    EXPECT_EQ(tx.kind, TxKind::expense);
    EXPECT_FALSE(tx.transferPairID || tx.importHash);
    Transaction other = tx;
    other.note = "x";
    EXPECT_NE(tx, other);

    Bill bill{.name = "Rent", .amount = Decimal(1200), .due = tx.date};
    EXPECT_EQ(bill.repeats, Repeat::monthly);
    EXPECT_EQ(bill.category, "Bills & Utilities");
    EXPECT_EQ(bill.remindDays, 3);
    EXPECT_TRUE(bill.active && bill.history.isEmpty());

    Account a{.name = "A", .opening = *Decimal::parse(std::string_view("1.5"))};
    Account b = a;
    b.opening = *Decimal::parse(std::string_view("1.50"));
    EXPECT_EQ(a, b);
}

TEST(Records, RawValues) {
    EXPECT_EQ(fromRawValue<AccountKind>("Credit card"), AccountKind::credit);
    EXPECT_FALSE(fromRawValue<AccountKind>("credit").has_value());
    EXPECT_EQ(fromRawValue<RoyaltyStatus>("Following up"), RoyaltyStatus::disputed);
    EXPECT_EQ(rawValue(TxKind::expense), "expense");
    EXPECT_EQ(allCases<RoyaltySource>().size(), 10);
    EXPECT_EQ(title(Repeat::biweekly), "Every 2 weeks");
    EXPECT_EQ(icon(AccountKind::payment), "iphone");
}

} // namespace
