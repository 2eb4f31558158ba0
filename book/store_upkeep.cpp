#include "book/store.h"

#include <algorithm>

namespace {

// Replaces the first record with the same id where it stands, or appends it.
template <typename Record> void replaceOrAppend(QList<Record>& list, Record record) {
    for (auto& stored : list) {
        if (stored.id == record.id) {
            stored = std::move(record);
            return;
        }
    }
    list.append(std::move(record));
}

template <typename Record> void removeId(QList<Record>& list, const QUuid& id) {
    list.removeIf([&](const Record& stored) { return stored.id == id; });
}

} // namespace

void Store::saveBill(Bill bill) {
    Book next = m_book;
    replaceOrAppend(next.bills, std::move(bill));
    setBook(std::move(next));
}

void Store::saveRoyalty(Royalty royalty) {
    Book next = m_book;
    replaceOrAppend(next.royalties, std::move(royalty));
    setBook(std::move(next));
}

void Store::saveAccount(Account account) {
    Book next = m_book;
    replaceOrAppend(next.accounts, std::move(account));
    setBook(std::move(next));
}

void Store::deleteBill(Bill bill) {
    Book next = m_book;
    removeId(next.bills, bill.id);
    setBook(std::move(next));
}

void Store::deleteRoyalty(Royalty royalty) {
    Book next = m_book;
    removeId(next.royalties, royalty.id);
    setBook(std::move(next));
}

bool Store::hasTransactions(const Account& account) const {
    return std::any_of(m_book.transactions.cbegin(), m_book.transactions.cend(),
                       [&](const Transaction& t) { return t.accountID == account.id; });
}

void Store::deleteAccount(Account account) {
    // Transactions name their account only by id; removing it would leave
    // them pointing nowhere.
    if (hasTransactions(account)) return;
    Book next = m_book;
    removeId(next.accounts, account.id);
    setBook(std::move(next));
}

QStringList Store::categories(bool income) const {
    QStringList names;
    for (const auto& category : m_book.categories)
        if (category.income == income && category.name != QLatin1String("Transfer"))
            names.append(category.name);
    return names;
}

QList<QDateTime> Store::dueDates(const Bill& bill, const DateRange& range) const {
    QList<QDateTime> dates;
    QDateTime candidate = bill.due;
    // Each step starts from the previous candidate: a bill due on the 31st
    // moves to the end of February and keeps that day from then on.
    for (int i = 0; i < maxDueCandidates; ++i) {
        if (candidate > range.end) break;
        if (candidate >= range.start) dates.append(candidate);
        const auto following = next(bill.repeats, candidate);
        if (!following) break;
        candidate = *following;
    }
    return dates;
}
