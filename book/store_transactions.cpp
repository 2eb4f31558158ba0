#include "book/store.h"

#include <algorithm>

namespace SortOrder {

void newestFirst(QList<Transaction>& transactions) {
    const auto newer = [](const Transaction& a, const Transaction& b) { return a.date > b.date; };
    // The list is nearly always in order already but for the records just
    // appended: those are sorted on their own and merged in, which gives
    // what a stable sort of the whole gives (the merge puts the records
    // already there first among equals) without moving every record
    // through a second list the size of the book.
    const auto ordered = std::is_sorted_until(transactions.begin(), transactions.end(), newer);
    if (ordered == transactions.end()) return;
    std::stable_sort(ordered, transactions.end(), newer);
    std::inplace_merge(transactions.begin(), ordered, transactions.end(), newer);
}

QList<Transaction> oldestFirst(QList<Transaction> transactions) {
    std::stable_sort(transactions.begin(), transactions.end(),
                     [](const Transaction& a, const Transaction& b) { return a.date < b.date; });
    return transactions;
}

QList<Bill> activeBills(const QList<Bill>& bills) {
    QList<Bill> out;
    for (const Bill& b : bills)
        if (b.active) out.append(b);
    std::stable_sort(out.begin(), out.end(),
                     [](const Bill& a, const Bill& b) { return a.due < b.due; });
    return out;
}

QList<Royalty> pendingRoyalties(const QList<Royalty>& royalties) {
    QList<Royalty> out;
    for (const Royalty& r : royalties)
        if (r.status != RoyaltyStatus::received) out.append(r);
    std::stable_sort(out.begin(), out.end(), [](const Royalty& a, const Royalty& b) {
        return a.expectedDate < b.expectedDate;
    });
    return out;
}

void backupNamesDescending(QStringList& names) {
    // Byte order of the UTF-16 code units is the order of the names' code
    // points for every name a backup can have (ASCII).
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b) > 0; });
}

} // namespace SortOrder

void Store::add(Transaction transaction) {
    m_book.transactions.append(std::move(transaction));
    assigned();
    SortOrder::newestFirst(m_book.transactions);
    assigned();
}

void Store::update(Transaction transaction) {
    for (Transaction& t : m_book.transactions) {
        if (t.id == transaction.id) {
            t = std::move(transaction);
            assigned();
            return;
        }
    }
}

void Store::deleteTransaction(Transaction transaction) {
    m_book.transactions.removeIf([&](const Transaction& t) {
        return t.id == transaction.id ||
               (transaction.transferPairID && t.id == *transaction.transferPairID);
    });
    assigned();
}

void Store::transfer(QUuid from, QUuid to, Decimal amount, QDateTime date, QString note) {
    const auto nameOf = [this](const QUuid& id) {
        const std::optional<Account> a = account(id);
        return a ? a->name : QString();
    };
    Transaction out{.date = date,
                    .accountID = from,
                    .amount = -amount.magnitude(),
                    .payee = QStringLiteral("Transfer to ") + nameOf(to),
                    .category = QStringLiteral("Transfer"),
                    .note = note,
                    .cleared = true,
                    .kind = TxKind::transfer};
    Transaction in{.date = date,
                   .accountID = to,
                   .amount = amount.magnitude(),
                   .payee = QStringLiteral("Transfer from ") + nameOf(from),
                   .category = QStringLiteral("Transfer"),
                   .note = note,
                   .cleared = true,
                   .kind = TxKind::transfer};
    in.transferPairID = out.id;
    out.transferPairID = in.id;
    m_book.transactions.append(out);
    m_book.transactions.append(in);
    assigned();
    SortOrder::newestFirst(m_book.transactions);
    assigned();
}

void Store::importTransactions(QList<Transaction> transactions) {
    m_book.transactions.append(transactions);
    assigned();
    SortOrder::newestFirst(m_book.transactions);
    assigned();
}
