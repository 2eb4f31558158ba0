/*
 * Checks the store's read-only queries against one fixed book: balances up to an inclusive bound,
 * the total over active accounts, account lookup, the local month around an instant, income and
 * spending over a range, their splits by category, and month-by-month totals. The fixture swaps
 * the fresh store's accounts and transactions for three accounts and twelve transactions placed on
 * month edges, so every expected figure can be traced by hand. The parameterised month cases reuse
 * this fixture, and each case gets a new store.
 */
#include "tests/book/store_fixture.h"
#include "tests/support/times.h"

using namespace storetest;

namespace {

// A small book: an open account with opening 100, an archived one, and
// transactions of every kind around May 2026 in New York.
class StoreQueries : public StoreTest {
protected:
    StoreQueries() {
        store = open();
        // Starting from the store's own book keeps its other fields and replaces only accounts and
        // transactions.
        Book book = store->book();
        main = Account{.name = QStringLiteral("Main"), .opening = "100"_dec};
        closed = Account{.name = QStringLiteral("Old"), .opening = "50"_dec, .archived = true};
        other = Account{.name = QStringLiteral("Other"), .opening = "-5"_dec};
        // The members keep the same values as the book's entries, ids included, so tests query and
        // compare with them directly.
        book.accounts = {main, closed, other};
        // The edge cases are a paired 200 transfer from Main to Other, a zero expense, a lowercase
        // "groceries", a bill and an expense sharing a category, entries at the first and last
        // second of May and the last second of April, and one archived expense.
        book.transactions = {
            tx(main, "10"_dec, "Refunds", TxKind::deposit, newYorkTime(2026, 5, 31, 23, 59, 59)),
            tx(main, "50"_dec, "Paycheck", TxKind::deposit, newYorkTime(2026, 5, 10, 9)),
            tx(main, "-30"_dec, "Groceries", TxKind::expense, newYorkTime(2026, 5, 5, 12)),
            tx(main, "-80"_dec, "Bills & Utilities", TxKind::bill, newYorkTime(2026, 5, 4, 12)),
            tx(main, "-20"_dec, "Bills & Utilities", TxKind::expense, newYorkTime(2026, 5, 3, 12)),
            tx(main, "-200"_dec, "Transfer", TxKind::transfer, newYorkTime(2026, 5, 2, 12)),
            tx(other, "200"_dec, "Transfer", TxKind::transfer, newYorkTime(2026, 5, 2, 12)),
            tx(main, "0"_dec, "Groceries", TxKind::expense, newYorkTime(2026, 5, 2, 12)),
            tx(main, "-30"_dec, "groceries", TxKind::expense, newYorkTime(2026, 5, 1, 0, 0, 0)),
            tx(main, "300"_dec, "Royalties", TxKind::royalty, newYorkTime(2026, 4, 30, 23, 59, 59)),
            tx(closed, "-7"_dec, "Groceries", TxKind::expense, newYorkTime(2026, 5, 6, 12)),
            tx(main, "-12"_dec, "Dining out", TxKind::expense, newYorkTime(2026, 2, 14, 12)),
        };
        store->setBook(book);
    }

    // The payee is always "x"; every field not set here keeps its default.
    static Transaction tx(const Account& a, Decimal amount, const char* category, TxKind kind,
                          const QDateTime& date) {
        return Transaction{.date = date,
                           .accountID = a.id,
                           .amount = amount,
                           .payee = QStringLiteral("x"),
                           .category = QString::fromUtf8(category),
                           .kind = kind};
    }

    std::unique_ptr<Store> store;
    Account main, closed, other;
};

TEST_F(StoreQueries, BalancesCountEveryKindUpToTheBound) {
    // 100 + 10 + 50 - 30 - 80 - 20 - 200 + 0 - 30 + 300 - 12
    EXPECT_EQ(store->balance(main), "88"_dec);
    // Only the 31 May refund of 10 lies past this bound: 88 - 10 = 78.
    EXPECT_EQ(store->balance(main, newYorkTime(2026, 5, 10, 9)), "78"_dec); // at the bound counts
    // One second earlier the paycheck of 50 drops out too: 78 - 50 = 28.
    EXPECT_EQ(store->balance(main, newYorkTime(2026, 5, 10, 8, 59, 59)), "28"_dec);
    // Every transaction is later, so only the opening is left.
    EXPECT_EQ(store->balance(main, newYorkTime(2026, 1, 1, 12)), "100"_dec);
    // The value given is used, not the book's copy.
    Account edited = main;
    edited.opening = "0"_dec;
    EXPECT_EQ(store->balance(edited), "-12"_dec);
    // Opening 50 plus the one -7 expense.
    EXPECT_EQ(store->balance(closed), "43"_dec);
}

TEST_F(StoreQueries, ArchivedAccountsAreLeftOutOfTheTotal) {
    ASSERT_EQ(store->activeAccounts(), QList<Account>({main, other}));
    // Other is -5 + 200 = 195; the archived account's 43 is not added.
    EXPECT_EQ(store->totalBalance(), "88"_dec + "195"_dec);
    EXPECT_EQ(store->account(closed.id), closed);
    EXPECT_FALSE(store->account(std::nullopt).has_value());
    EXPECT_FALSE(store->account(QUuid::createUuid()).has_value());
}

struct MonthCase {
    const char* label;
    QDateTime instant;
    QDateTime first, last;
};

// Googletest prints a failing parameter with this, so only its label shows.
void PrintTo(const MonthCase& c, std::ostream* os) {
    *os << c.label;
}

class StoreMonthRange : public StoreQueries, public ::testing::WithParamInterface<MonthCase> {};

TEST_P(StoreMonthRange, IsTheLocalCalendarMonth) {
    const MonthCase c = GetParam();
    EXPECT_EQ(store->monthRange(c.instant), (DateRange{c.first, c.last}));
}

INSTANTIATE_TEST_SUITE_P(
    Months, StoreMonthRange,
    ::testing::Values(
        // Clocks go forward on 8 March: the ends have different UTC offsets.
        MonthCase{"MarchAcrossDaylightSaving", newYorkTime(2026, 3, 15, 13),
                  newYorkTime(2026, 3, 1, 0), newYorkTime(2026, 3, 31, 23, 59, 59)},
        MonthCase{"LeapFebruary", newYorkTime(2028, 2, 10, 12), newYorkTime(2028, 2, 1, 0),
                  newYorkTime(2028, 2, 29, 23, 59, 59)},
        // 03:30 UTC on 1 June is still 31 May in New York.
        MonthCase{"LocalNotUtc", utcTime(2026, 6, 1, 3, 30), newYorkTime(2026, 5, 1, 0),
                  newYorkTime(2026, 5, 31, 23, 59, 59)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(StoreQueries, IncomeAndSpendingLeaveTransfersOutAndIncludeBothEnds) {
    const DateRange may = store->monthRange(newYorkTime(2026, 5, 15, 12));
    EXPECT_EQ(may, store->monthRange()); // the clock stands on 10 May
    // Income is 50 + 10, the refund at May's last second included; the transfer leg and April's
    // royalty are out. Spending is 30 + 80 + 20 + 0 + 30 + 7 = 167.
    EXPECT_EQ(store->income(may), "60"_dec);
    // The archived account's spending still counts: only transfers are left out.
    EXPECT_EQ(store->spending(may), "167"_dec);

    // Both ends count: the 30 at midnight on 1 May and the 30 at noon on 5 May, with 80, 20 and 0,
    // make 160.
    const DateRange firstWeek{newYorkTime(2026, 5, 1, 0), newYorkTime(2026, 5, 5, 12)};
    EXPECT_EQ(store->spending(firstWeek), "160"_dec);
    EXPECT_TRUE(store->income(firstWeek).isZero());
}

TEST_F(StoreQueries, SplitsByCategoryAsStoredLargestFirst) {
    const DateRange may = store->monthRange(newYorkTime(2026, 5, 15, 12));
    // Categories match exactly as stored, so "Groceries" (30 + 7 + 0) and "groceries" (30) stay
    // apart, while a bill and an expense under one name merge into 100.
    EXPECT_EQ(
        store->spendingByCategory(may),
        QList<CategoryAmount>(
            {{"Bills & Utilities", "100"_dec}, {"Groceries", "37"_dec}, {"groceries", "30"_dec}}));
    EXPECT_EQ(store->incomeByCategory(may),
              QList<CategoryAmount>({{"Paycheck", "50"_dec}, {"Refunds", "10"_dec}}));
    const DateRange april = store->monthRange(newYorkTime(2026, 4, 15, 12));
    // A royalty counts as income.
    EXPECT_EQ(store->incomeByCategory(april), QList<CategoryAmount>({{"Royalties", "300"_dec}}));
}

TEST_F(StoreQueries, MonthlyRunsOldestFirstToThisMonth) {
    clock.setNow(newYorkTime(2026, 7, 10, 12));
    const QList<MonthTotals> months = store->monthly(6);
    ASSERT_EQ(months.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(months[i].month, newYorkTime(2026, 2 + i, 1, 0)) << i;
    // February holds only the 12 dining out, April the 300 royalty, May the month figures above,
    // and July nothing.
    EXPECT_EQ(months[0].spending, "12"_dec);
    EXPECT_EQ(months[2].income, "300"_dec);
    EXPECT_EQ(months[3].income, "60"_dec);
    EXPECT_EQ(months[3].spending, "167"_dec);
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
