#include "tests/book/store_fixture.h"

using namespace storetest;

namespace {

// A small book: an open account with opening 100, an archived one, and
// transactions of every kind around May 2026 in New York.
class StoreQueries : public StoreTest {
protected:
    StoreQueries() {
        store = open();
        Book book = store->book();
        main = Account{.name = QStringLiteral("Main"), .opening = dec("100")};
        closed = Account{.name = QStringLiteral("Old"), .opening = dec("50"), .archived = true};
        other = Account{.name = QStringLiteral("Other"), .opening = dec("-5")};
        book.accounts = {main, closed, other};
        book.transactions = {
            tx(main, "10", "Refunds", TxKind::deposit, local(2026, 5, 31, 23, 59, 59)),
            tx(main, "50", "Paycheck", TxKind::deposit, local(2026, 5, 10, 9)),
            tx(main, "-30", "Groceries", TxKind::expense, local(2026, 5, 5)),
            tx(main, "-80", "Bills & Utilities", TxKind::bill, local(2026, 5, 4)),
            tx(main, "-20", "Bills & Utilities", TxKind::expense, local(2026, 5, 3)),
            tx(main, "-200", "Transfer", TxKind::transfer, local(2026, 5, 2)),
            tx(other, "200", "Transfer", TxKind::transfer, local(2026, 5, 2)),
            tx(main, "0", "Groceries", TxKind::expense, local(2026, 5, 2)),
            tx(main, "-30", "groceries", TxKind::expense, local(2026, 5, 1, 0, 0, 0)),
            tx(main, "300", "Royalties", TxKind::royalty, local(2026, 4, 30, 23, 59, 59)),
            tx(closed, "-7", "Groceries", TxKind::expense, local(2026, 5, 6)),
            tx(main, "-12", "Dining out", TxKind::expense, local(2026, 2, 14)),
        };
        store->setBook(book);
    }

    static Transaction tx(const Account& a, const char* amount, const char* category, TxKind kind,
                          const QDateTime& date) {
        return Transaction{.date = date,
                           .accountID = a.id,
                           .amount = dec(amount),
                           .payee = QStringLiteral("x"),
                           .category = QString::fromUtf8(category),
                           .kind = kind};
    }

    std::unique_ptr<Store> store;
    Account main, closed, other;
};

TEST_F(StoreQueries, BalancesCountEveryKindUpToTheBound) {
    // 100 + 10 + 50 - 30 - 80 - 20 - 200 + 0 - 30 + 300 - 12
    EXPECT_EQ(store->balance(main), dec("88"));
    EXPECT_EQ(store->balance(main, local(2026, 5, 10, 9)), dec("78")); // at the bound counts
    EXPECT_EQ(store->balance(main, local(2026, 5, 10, 8, 59, 59)), dec("28"));
    EXPECT_EQ(store->balance(main, local(2026, 1, 1)), dec("100"));
    // The value given is used, not the book's copy.
    Account edited = main;
    edited.opening = dec("0");
    EXPECT_EQ(store->balance(edited), dec("-12"));
    EXPECT_EQ(store->balance(closed), dec("43"));
}

TEST_F(StoreQueries, ArchivedAccountsAreLeftOutOfTheTotal) {
    ASSERT_EQ(store->activeAccounts(), QList<Account>({main, other}));
    EXPECT_EQ(store->totalBalance(), dec("88") + dec("195"));
    EXPECT_EQ(store->account(closed.id), closed);
    EXPECT_FALSE(store->account(std::nullopt).has_value());
    EXPECT_FALSE(store->account(QUuid::createUuid()).has_value());
}

struct MonthCase {
    const char* label;
    QDateTime instant;
    QDateTime first, last;
};

void PrintTo(const MonthCase& c, std::ostream* os) {
    *os << c.label;
}

class StoreMonthRange : public StoreQueries, public ::testing::WithParamInterface<MonthCase> {};

TEST_P(StoreMonthRange, IsTheLocalCalendarMonth) {
    const MonthCase c = GetParam();
    EXPECT_EQ(store->monthRange(c.instant), (DateRange{c.first, c.last}));
}

INSTANTIATE_TEST_SUITE_P(Months, StoreMonthRange,
                         ::testing::Values(
                             // Clocks go forward on 8 March: the ends have different UTC offsets.
                             MonthCase{"MarchAcrossDaylightSaving", local(2026, 3, 15, 13),
                                       local(2026, 3, 1, 0), local(2026, 3, 31, 23, 59, 59)},
                             MonthCase{"LeapFebruary", local(2028, 2, 10), local(2028, 2, 1, 0),
                                       local(2028, 2, 29, 23, 59, 59)},
                             // 03:30 UTC on 1 June is still 31 May in New York.
                             MonthCase{"LocalNotUtc",
                                       QDateTime(QDate(2026, 6, 1), QTime(3, 30), QTimeZone::utc()),
                                       local(2026, 5, 1, 0), local(2026, 5, 31, 23, 59, 59)}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(StoreQueries, IncomeAndSpendingLeaveTransfersOutAndIncludeBothEnds) {
    const DateRange may = store->monthRange(local(2026, 5, 15));
    EXPECT_EQ(may, store->monthRange()); // the clock stands on 10 May
    EXPECT_EQ(store->income(may), dec("60"));
    // The archived account's spending still counts: only transfers are left out.
    EXPECT_EQ(store->spending(may), dec("167"));

    const DateRange firstWeek{local(2026, 5, 1, 0), local(2026, 5, 5)};
    EXPECT_EQ(store->spending(firstWeek), dec("160"));
    EXPECT_TRUE(store->income(firstWeek).isZero());
}

TEST_F(StoreQueries, SplitsByCategoryAsStoredLargestFirst) {
    const DateRange may = store->monthRange(local(2026, 5, 15));
    EXPECT_EQ(store->spendingByCategory(may),
              QList<CategoryAmount>({{"Bills & Utilities", dec("100")},
                                     {"Groceries", dec("37")},
                                     {"groceries", dec("30")}}));
    EXPECT_EQ(store->incomeByCategory(may),
              QList<CategoryAmount>({{"Paycheck", dec("50")}, {"Refunds", dec("10")}}));
    const DateRange april = store->monthRange(local(2026, 4, 15));
    EXPECT_EQ(store->incomeByCategory(april), QList<CategoryAmount>({{"Royalties", dec("300")}}));
}

TEST_F(StoreQueries, MonthlyRunsOldestFirstToThisMonth) {
    clock.setNow(local(2026, 7, 10));
    const QList<MonthTotals> months = store->monthly(6);
    ASSERT_EQ(months.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(months[i].month, local(2026, 2 + i, 1, 0)) << i;
    EXPECT_EQ(months[0].spending, dec("12"));
    EXPECT_EQ(months[2].income, dec("300"));
    EXPECT_EQ(months[3].income, dec("60"));
    EXPECT_EQ(months[3].spending, dec("167"));
    EXPECT_TRUE(months[5].income.isZero() && months[5].spending.isZero());
    EXPECT_TRUE(store->monthly(0).isEmpty());
    // Each month is exactly what income() and spending() say of its range,
    // a transaction in the last second of a month included.
    for (const MonthTotals& m : store->monthly(5)) {
        const DateRange range = store->monthRange(m.month);
        EXPECT_EQ(m.income, store->income(range));
        EXPECT_EQ(m.spending, store->spending(range));
    }
}

} // namespace
