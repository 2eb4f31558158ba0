#include "tests/shell/seed.h"

#include "platform/clock.h"

namespace {
Decimal d(const char* text) {
    return *Decimal::parse(QString::fromLatin1(text));
}
} // namespace

void seedBook(Store& store, const QDateTime& now) {
    const QList<Account> accounts = store.activeAccounts();
    const QUuid checking = accounts.value(0).id;
    const QUuid savings = accounts.value(1).id;

    Account checkingAccount = accounts.value(0);
    checkingAccount.opening = d("2450.00");
    store.saveAccount(checkingAccount);
    Account savingsAccount = accounts.value(1);
    savingsAccount.opening = d("8200.00");
    store.saveAccount(savingsAccount);

    const struct {
        int daysAgo;
        const char* payee;
        const char* category;
        const char* amount;
        TxKind kind;
    } lines[] = {
        {1, "DistroKid", "Royalties", "312.40", TxKind::royalty},
        {2, "Corner grocery", "Groceries", "-86.15", TxKind::expense},
        {4, "Web design client", "Freelance", "1200.00", TxKind::deposit},
        {6, "Gas station", "Transportation", "-48.00", TxKind::expense},
    };
    for (const auto& line : lines) {
        Transaction tx;
        tx.date = Cal::addDays(now, -line.daysAgo);
        tx.accountID = checking;
        tx.payee = QString::fromUtf8(line.payee);
        tx.category = QString::fromUtf8(line.category);
        tx.amount = d(line.amount);
        tx.kind = line.kind;
        store.add(tx);
    }
    Q_UNUSED(savings);

    const struct {
        const char* name;
        const char* amount;
        int dueInDays;
        bool active;
    } bills[] = {
        {"Rent", "1400.00", -7, true},    {"Phone", "45.00", -2, true},
        {"Electric", "92.30", 5, true},   {"Insurance", "120.00", 15, true},
        {"Old gym", "30.00", -20, false},
    };
    for (const auto& b : bills) {
        Bill bill;
        bill.name = QString::fromUtf8(b.name);
        bill.amount = d(b.amount);
        bill.due = Cal::addDays(Cal::startOfToday(), b.dueInDays);
        bill.accountID = checking;
        bill.active = b.active;
        store.saveBill(bill);
    }

    Royalty expected;
    expected.payer = QStringLiteral("ASCAP");
    expected.source = RoyaltySource::pro;
    expected.expectedAmount = d("640.00");
    expected.expectedDate = Cal::addDays(now, 365);
    store.saveRoyalty(expected);
    Royalty received;
    received.payer = QStringLiteral("TuneCore");
    received.expectedAmount = d("90.00");
    received.expectedDate = Cal::addDays(now, -30);
    received.status = RoyaltyStatus::received;
    received.receivedAmount = d("88.00");
    received.receivedDate = Cal::addDays(now, -28);
    store.saveRoyalty(received);
}
