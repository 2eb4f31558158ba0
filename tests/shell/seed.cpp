/*
 * Fills a store with a small, fixed book laid out around the moment it is given: opening balances
 * on the first two active accounts, four checking transactions from the past week, five bills and
 * two royalties. Each record goes through the store's own add and save calls one at a time, not
 * through setBook. Transactions and royalties are dated from `now`, while bills are dated from the
 * start of today by the program's clock.
 */
#include "tests/shell/seed.h"

#include "platform/clock.h"
#include "tests/support/decimal.h"

void seedBook(Store& store, const QDateTime& now) {
    // This needs at least two active accounts: QList::value gives a default-constructed Account
    // past the end instead of failing, so with fewer accounts the edits below would land on an
    // empty account.
    const QList<Account> accounts = store.activeAccounts();
    const QUuid checking = accounts.value(0).id;
    const QUuid savings = accounts.value(1).id;

    Account checkingAccount = accounts.value(0);
    checkingAccount.opening = "2450.00"_dec;
    store.saveAccount(checkingAccount);
    Account savingsAccount = accounts.value(1);
    savingsAccount.opening = "8200.00"_dec;
    store.saveAccount(savingsAccount);

    const struct {
        int daysAgo;
        const char* payee;
        const char* category;
        Decimal amount;
        TxKind kind;
    } lines[] = {
        {1, "DistroKid", "Royalties", "312.40"_dec, TxKind::royalty},
        {2, "Corner grocery", "Groceries", "-86.15"_dec, TxKind::expense},
        {4, "Web design client", "Freelance", "1200.00"_dec, TxKind::deposit},
        {6, "Gas station", "Transportation", "-48.00"_dec, TxKind::expense},
    };
    // Every line is booked to checking with its kind set explicitly. The date counts back from
    // `now`, so daysAgo 4 gives a date four days before it.
    for (const auto& line : lines) {
        Transaction tx;
        tx.date = Cal::addDays(now, -line.daysAgo);
        tx.accountID = checking;
        tx.payee = QString::fromUtf8(line.payee);
        tx.category = QString::fromUtf8(line.category);
        tx.amount = line.amount;
        tx.kind = line.kind;
        store.add(tx);
    }
    Q_UNUSED(savings);

    const struct {
        const char* name;
        Decimal amount;
        int dueInDays;
        bool active;
    } bills[] = {
        {"Rent", "1400.00"_dec, -7, true},    {"Phone", "45.00"_dec, -2, true},
        {"Electric", "92.30"_dec, 5, true},   {"Insurance", "120.00"_dec, 15, true},
        {"Old gym", "30.00"_dec, -20, false},
    };
    for (const auto& b : bills) {
        Bill bill;
        bill.name = QString::fromUtf8(b.name);
        bill.amount = b.amount;
        // Counted from the start of today, so Rent (-7) and Phone (-2) are overdue, Electric (5)
        // is due soon and Insurance (15) is further off. Old gym is saved inactive, with its due
        // date in the past.
        bill.due = Cal::addDays(Cal::startOfToday(), b.dueInDays);
        bill.accountID = checking;
        bill.active = b.active;
        store.saveBill(bill);
    }

    // The expected royalty is dated a year after `now`. The received one was expected 30 days
    // before and came 28 days before, 88.00 against 90.00 expected.
    Royalty expected;
    expected.payer = QStringLiteral("ASCAP");
    expected.source = RoyaltySource::pro;
    expected.expectedAmount = "640.00"_dec;
    expected.expectedDate = Cal::addDays(now, 365);
    store.saveRoyalty(expected);
    Royalty received;
    received.payer = QStringLiteral("TuneCore");
    received.expectedAmount = "90.00"_dec;
    received.expectedDate = Cal::addDays(now, -30);
    received.status = RoyaltyStatus::received;
    received.receivedAmount = "88.00"_dec;
    received.receivedDate = Cal::addDays(now, -28);
    store.saveRoyalty(received);
}
