// The one walk over the book for every account's balance and month count
// gives what the per-account queries give.
#include "tests/book/store_fixture.h"

#include <random>

using namespace storetest;

TEST_F(StoreTest, AccountTotalsEqualThePerAccountSumsOnARandomBook) {
    auto store = open();
    std::mt19937_64 rng(20260311);
    const auto below = [&rng](int n) { return int(rng() % uint64_t(n)); };

    Book book;
    for (int i = 0; i < 12; ++i)
        book.accounts.append(Account{.name = QStringLiteral("A%1").arg(i),
                                     .opening = Decimal::fromParts(below(2'000'000) - 1'000'000, 2),
                                     .archived = i % 5 == 4});
    // An account no transaction names, and transactions of an account that
    // is not in the book.
    book.accounts.append(Account{.name = QStringLiteral("Empty")});
    const QUuid stranger = QUuid::createUuid();
    const DateRange month = store->monthRange(newYorkTime(2026, 5, 10, 12));
    for (int i = 0; i < 3000; ++i) {
        Transaction t;
        t.accountID = below(20) == 0 ? stranger : book.accounts[below(12)].id;
        t.amount = Decimal::fromParts(below(1'000'000) - 500'000, below(4));
        // Around the month's bounds, down to the second.
        t.date = month.start.addSecs(qint64(below(3 * 86400)) - 86400);
        if (below(2)) t.date = month.end.addSecs(qint64(below(3 * 86400)) - 86400);
        book.transactions.append(t);
    }
    store->setBook(book);

    const QList<AccountTotals> totals = store->accountTotals(month);
    ASSERT_EQ(totals.size(), book.accounts.size());
    for (qsizetype i = 0; i < totals.size(); ++i) {
        SCOPED_TRACE(i);
        const Account& a = book.accounts[i];
        qint64 count = 0;
        for (const Transaction& t : book.transactions)
            if (t.accountID == a.id && month.contains(t.date)) ++count;
        EXPECT_EQ(totals[i].id, a.id);
        EXPECT_EQ(totals[i].balance, store->balance(a));
        EXPECT_EQ(totals[i].count, count);
    }
    EXPECT_EQ(totals.last().balance, Decimal());
    EXPECT_EQ(totals.last().count, 0);
}

// Near 38 digits the order of adding decides the last digit: every balance
// query adds an account's transactions from zero and the opening to their
// sum, so they all give the same figure, with and without a bound.
TEST_F(StoreTest, EveryBalanceQueryAddsTheOpeningLast) {
    const Decimal big = "1000000000000000000000000000000000000"_dec; // 10^36
    const struct {
        const char* name;
        Decimal opening;
        std::vector<Decimal> amounts;
        Decimal balance;
    } cases[] = {
        {"a cent under amounts that cancel", "0.01"_dec, {big, -big}, "0.01"_dec},
        // Each 0.05 alone rounds away against the opening; their sum does not.
        {"cents that add up under a large opening",
         big,
         {"0.05"_dec, "0.05"_dec},
         "1000000000000000000000000000000000000.1"_dec},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = open();
        Book book = store->book();
        Account& account = book.accounts[0];
        account.opening = c.opening;
        for (const Decimal& amount : c.amounts)
            book.transactions.append(Transaction{.date = newYorkTime(2026, 5, 1, 12),
                                                 .accountID = account.id,
                                                 .amount = amount,
                                                 .payee = QStringLiteral("Broker"),
                                                 .category = QStringLiteral("Other")});
        book.accounts.resize(1);
        store->setBook(book);
        const Account& a = store->book().accounts[0];

        EXPECT_EQ(store->balance(a), c.balance);
        EXPECT_EQ(store->balance(a, newYorkTime(2026, 5, 2, 12)), c.balance);
        EXPECT_EQ(store->totalBalance(), c.balance);
        const QList<AccountTotals> totals = store->accountTotals(store->monthRange());
        ASSERT_EQ(totals.size(), 1);
        EXPECT_EQ(totals[0].balance, c.balance);
    }
}
