#include "book/store.h"

#include "book/booksums.h"

#include <algorithm>
#include <utility>

namespace SortOrder {

TransactionsChange newestFirst(QList<Transaction>& transactions, qsizetype inOrder) {
    const auto newer = [](const Transaction& a, const Transaction& b) { return a.date > b.date; };
    // The list is nearly always in order already but for the records just
    // appended: those are sorted on their own and merged in, which gives
    // what a stable sort of the whole gives (the merge puts the records
    // already there first among equals) without moving every record
    // through a second list the size of the book.
    const qsizetype known = std::clamp(inOrder, qsizetype(1), qsizetype(transactions.size()));
    const auto ordered =
        transactions.size() < 2
            ? transactions.end()
            : std::is_sorted_until(transactions.begin() + (known - 1), transactions.end(), newer);
    TransactionsChange change{.kind = TransactionsChange::Kind::sorted,
                              .first = qsizetype(ordered - transactions.begin())};
    if (ordered == transactions.end()) return change;
    // Where each record of the unordered tail lands: after the ordered ones
    // of its date or later, and after those of the tail that sort before
    // it, worked out before the records move.
    const qsizetype first = change.first;
    const qsizetype tail = transactions.size() - first;
    std::vector<qsizetype> byDate(size_t(tail), 0);
    for (qsizetype i = 0; i < tail; ++i)
        byDate[size_t(i)] = first + i;
    std::stable_sort(byDate.begin(), byDate.end(), [&](qsizetype a, qsizetype b) {
        return newer(transactions[a], transactions[b]);
    });
    change.positions.resize(size_t(tail));
    for (qsizetype rank = 0; rank < tail; ++rank) {
        const qsizetype from = byDate[size_t(rank)];
        const auto before = std::upper_bound(transactions.cbegin(), transactions.cbegin() + first,
                                             transactions[from], newer);
        change.positions[size_t(from - first)] = rank + (before - transactions.cbegin());
    }
    std::stable_sort(ordered, transactions.end(), newer);
    std::inplace_merge(transactions.begin(), ordered, transactions.end(), newer);
    return change;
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
    appendAndSort({std::move(transaction)});
}

void Store::appendAndSort(QList<Transaction> transactions) {
    const qsizetype first = m_book.transactions.size();
    m_book.transactions.append(std::move(transactions));
    assigned(TransactionsChange{.kind = TransactionsChange::Kind::appended, .first = first});
    // The kept count of records in order spares comparing every date.
    const qsizetype inOrder = BookSums::inUse() ? m_sums->inOrder(m_book) : 0;
    assigned(SortOrder::newestFirst(m_book.transactions, inOrder));
}

bool Store::update(Transaction transaction) {
    const QList<Transaction>& all = m_book.transactions;
    const auto at = std::find_if(all.cbegin(), all.cend(),
                                 [&](const Transaction& t) { return t.id == transaction.id; });
    if (at == all.cend()) return false;
    const qsizetype i = at - all.cbegin();
    const Transaction replaced = std::exchange(m_book.transactions[i], std::move(transaction));
    assigned(TransactionsChange{.kind = TransactionsChange::Kind::replaced, .first = i},
             {&replaced, 1});
    return true;
}

void Store::deleteTransaction(Transaction transaction) {
    const auto goes = [&](const Transaction& t) {
        return t.id == transaction.id ||
               (transaction.transferPairID && t.id == *transaction.transferPairID);
    };
    TransactionsChange change{.kind = TransactionsChange::Kind::removed};
    std::vector<Transaction> removed;
    const QList<Transaction>& all = m_book.transactions;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!goes(all[i])) continue;
        change.positions.push_back(i);
        removed.push_back(all[i]);
    }
    // Nearly always one or two, each taken out with the records after it
    // moved up as plain bytes.
    for (auto it = change.positions.crbegin(); it != change.positions.crend(); ++it)
        m_book.transactions.remove(*it);
    assigned(change, removed);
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
    appendAndSort({std::move(out), std::move(in)});
}

void Store::importTransactions(QList<Transaction> transactions) {
    appendAndSort(std::move(transactions));
}
