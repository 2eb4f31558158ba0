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
