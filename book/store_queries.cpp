#include "book/store.h"

#include "book/booksums.h"
#include "platform/clock.h"

#include <QHash>

#include <algorithm>
#include <iterator>

namespace {

// Sums of the amounts that pass `keep`, per category name as stored, in the
// order the names first appear; then largest first.
template <typename Keep>
QList<CategoryAmount> byCategory(const QList<Transaction>& transactions, Keep keep, bool negate) {
    QList<CategoryAmount> rows;
    QHash<QString, qsizetype> index;
    for (const Transaction& t : transactions) {
        if (!keep(t)) continue;
        const Decimal amount = negate ? -t.amount : t.amount;
        const auto it = index.constFind(t.category);
        if (it == index.constEnd()) {
            index.insert(t.category, rows.size());
            rows.append(CategoryAmount{t.category, amount});
        } else {
            rows[*it].amount += amount;
        }
    }
    std::stable_sort(
        rows.begin(), rows.end(),
        [](const CategoryAmount& a, const CategoryAmount& b) { return a.amount > b.amount; });
    return rows;
}

bool isIncome(const Transaction& t, const DateRange& range) {
    return t.kind != TxKind::transfer && t.amount.sign() > 0 && range.contains(t.date);
}

bool isSpending(const Transaction& t, const DateRange& range) {
    return t.kind != TxKind::transfer && t.amount.sign() < 0 && range.contains(t.date);
}

} // namespace

const BookSums* Store::keptSums() const {
    return BookSums::inUse() && m_sums->ready(m_book) ? m_sums.get() : nullptr;
}

// Every balance is the opening plus the sum of the transactions, that sum
// started at zero: near 38 digits the order of adding decides the last
// digit, so the balance of one account, the totals and the kept sums all
// add in this one order.
Decimal Store::balance(const Account& account) const {
    if (const BookSums* sums = keptSums()) return account.opening + sums->amounts(account.id);
    Decimal sum;
    for (const Transaction& t : m_book.transactions)
        if (t.accountID == account.id) sum += t.amount;
    return account.opening + sum;
}

Decimal Store::balance(const Account& account, const QDateTime& upTo) const {
    Decimal sum;
    for (const Transaction& t : m_book.transactions)
        if (t.accountID == account.id && t.date <= upTo) sum += t.amount;
    return account.opening + sum;
}

QList<AccountTotals> Store::accountTotals(const DateRange& countRange) const {
    if (const BookSums* sums = keptSums()) {
        if (const std::optional<BookSums::Month> month = sums->month(countRange)) {
            QList<AccountTotals> out;
            out.reserve(m_book.accounts.size());
            for (const Account& a : m_book.accounts)
                out.append(AccountTotals{a.id, a.opening + sums->amounts(a.id),
                                         month->counts.value(a.id)});
            return out;
        }
    }
    struct Sum {
        Decimal amount;
        qint64 count = 0;
    };
    QHash<QUuid, Sum> sums;
    sums.reserve(m_book.accounts.size());
    for (const Account& a : m_book.accounts)
        sums.insert(a.id, Sum{});
    // Each account's transactions are added in book order, as balance(a)
    // adds them.
    for (const Transaction& t : m_book.transactions) {
        const auto it = sums.find(t.accountID);
        if (it == sums.end()) continue;
        it->amount += t.amount;
        if (countRange.contains(t.date)) ++it->count;
    }
    QList<AccountTotals> out;
    out.reserve(m_book.accounts.size());
    for (const Account& a : m_book.accounts) {
        const Sum sum = sums.value(a.id);
        out.append(AccountTotals{a.id, a.opening + sum.amount, sum.count});
    }
    return out;
}

QList<Account> Store::activeAccounts() const {
    QList<Account> out;
    for (const Account& a : m_book.accounts)
        if (!a.archived) out.append(a);
    return out;
}

Decimal Store::totalBalance() const {
    if (const BookSums* sums = keptSums()) {
        Decimal total;
        for (const Account& a : m_book.accounts)
            if (!a.archived) total += a.opening + sums->amounts(a.id);
        return total;
    }
    // One walk over the transactions instead of one per account; each
    // account's sum still adds its transactions in book order, so the result
    // is the same to the last digit.
    QHash<QUuid, Decimal> sums;
    for (const Account& a : m_book.accounts)
        if (!a.archived) sums.insert(a.id, Decimal());
    for (const Transaction& t : m_book.transactions) {
        const auto it = sums.find(t.accountID);
        if (it != sums.end()) *it += t.amount;
    }
    Decimal total;
    for (const Account& a : m_book.accounts)
        if (!a.archived) total += a.opening + sums.value(a.id);
    return total;
}

std::optional<Account> Store::account(const std::optional<QUuid>& id) const {
    if (!id) return std::nullopt;
    for (const Account& a : m_book.accounts)
        if (a.id == *id) return a;
    return std::nullopt;
}

DateRange Store::monthRange() const {
    return monthRange(Cal::now());
}

DateRange Store::monthRange(const QDateTime& instant) const {
    const auto [first, last] = Cal::monthRange(instant);
    return DateRange{first, last};
}

Decimal Store::income(const DateRange& range) const {
    if (const BookSums* sums = keptSums())
        if (const std::optional<BookSums::Month> month = sums->month(range)) return month->income;
    Decimal sum;
    for (const Transaction& t : m_book.transactions)
        if (isIncome(t, range)) sum += t.amount;
    return sum;
}

Decimal Store::spending(const DateRange& range) const {
    if (const BookSums* sums = keptSums())
        if (const std::optional<BookSums::Month> month = sums->month(range)) return month->spending;
    Decimal sum;
    for (const Transaction& t : m_book.transactions)
        if (isSpending(t, range)) sum -= t.amount;
    return sum;
}

QList<CategoryAmount> Store::incomeByCategory(const DateRange& range) const {
    return byCategory(
        m_book.transactions, [&](const Transaction& t) { return isIncome(t, range); }, false);
}

QList<CategoryAmount> Store::spendingByCategory(const DateRange& range) const {
    return byCategory(
        m_book.transactions, [&](const Transaction& t) { return isSpending(t, range); }, true);
}

QList<MonthTotals> Store::monthly(int months) const {
    QList<DateRange> ranges;
    QList<MonthTotals> out;
    const QDateTime now = Cal::now();
    for (int i = months - 1; i >= 0; --i) {
        ranges.append(monthRange(Cal::addMonths(now, -i)));
        out.append(MonthTotals{ranges.last().start, Decimal(), Decimal()});
    }
    if (const BookSums* sums = keptSums()) {
        QList<MonthTotals> kept = out;
        bool whole = true;
        for (qsizetype i = 0; whole && i < ranges.size(); ++i) {
            const std::optional<BookSums::Month> month = sums->month(ranges[i]);
            whole = month.has_value();
            if (!whole) continue;
            kept[i].income = month->income;
            kept[i].spending = month->spending;
        }
        if (whole) return kept;
    }
    // One walk over the transactions for all months: each is looked up among
    // the months (oldest first, in order) and added to the one whose range
    // holds it, in book order, just as income() and spending() add them.
    for (const Transaction& t : m_book.transactions) {
        if (t.kind == TxKind::transfer || t.amount.sign() == 0) continue;
        const auto after =
            std::upper_bound(ranges.cbegin(), ranges.cend(), t.date,
                             [](const QDateTime& d, const DateRange& r) { return d < r.start; });
        if (after == ranges.cbegin()) continue;
        const qsizetype i = std::distance(ranges.cbegin(), after) - 1;
        if (!ranges[i].contains(t.date)) continue;
        if (t.amount.sign() > 0)
            out[i].income += t.amount;
        else
            out[i].spending -= t.amount;
    }
    return out;
}
