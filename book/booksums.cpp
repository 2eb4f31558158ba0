#include "book/booksums.h"

#include "platform/clock.h"

#include <algorithm>

namespace {

using u128 = unsigned __int128;

constexpr u128 pow10(int n) {
    u128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// 38 digits.
constexpr u128 kLimit = pow10(Decimal::maxDigits);

bool g_use = true;

} // namespace

void BookSums::use(bool on) {
    g_use = on;
}

bool BookSums::inUse() {
    return g_use;
}

void BookSums::Bound::add(const Decimal& amount) {
    if (broken) return;
    // Both go to the finer of the two scales, each staying below 38 digits.
    const auto times10 = [](u128 value, int digits) -> std::optional<u128> {
        const u128 factor = pow10(digits);
        if (value > (kLimit - 1) / factor) return std::nullopt;
        return value * factor;
    };
    if (!amount.isValid()) {
        broken = true;
        return;
    }
    if (amount.scale() > scale) {
        const std::optional<u128> finer = times10(weight, amount.scale() - scale);
        if (!finer) {
            broken = true;
            return;
        }
        weight = *finer;
        scale = amount.scale();
    }
    const __int128 coefficient = amount.coefficient();
    const std::optional<u128> magnitude =
        times10(coefficient < 0 ? u128(-coefficient) : u128(coefficient), scale - amount.scale());
    if (!magnitude || *magnitude >= kLimit - weight) {
        broken = true;
        return;
    }
    weight += *magnitude;
}

void BookSums::follow(const QList<Transaction>& now, const TransactionsChange& change,
                      std::span<const Transaction> gone) {
    if (!m_made) return;
    // A change filed by the months of another zone than the one the sums
    // were made in would stand in a month no query of theirs asks for, and
    // stay there as long as they live: the sums are made again instead,
    // with the next question.
    if (m_zone != Cal::zone()) {
        drop();
        return;
    }
    using Kind = TransactionsChange::Kind;
    switch (change.kind) {
    case Kind::all:
        drop();
        return;
    case Kind::appended:
        for (qsizetype i = change.first; i < now.size(); ++i)
            add(now[i], +1);
        return;
    case Kind::replaced:
        // The records before it are as they were, among themselves.
        m_inOrder = std::min(m_inOrder, change.first);
        for (const Transaction& t : gone)
            add(t, -1);
        if (change.first < now.size()) add(now[change.first], +1);
        return;
    case Kind::removed:
        if (!change.positions.empty())
            m_inOrder = std::min(
                m_inOrder, *std::min_element(change.positions.begin(), change.positions.end()));
        for (const Transaction& t : gone)
            add(t, -1);
        return;
    case Kind::sorted:
        m_inOrder = now.size();
        return;
    }
}

void BookSums::drop() {
    m_made = false;
    m_accounts.clear();
    m_months.clear();
    m_spans.clear();
}

bool BookSums::ready(const Book& book) {
    if (!m_made || m_zone != Cal::zone()) make(book.transactions);
    Bound bound = m_bound;
    for (const Account& a : book.accounts)
        bound.add(a.opening);
    return !bound.broken;
}

qsizetype BookSums::inOrder(const Book& book) {
    if (!m_made) make(book.transactions);
    return std::min(m_inOrder, book.transactions.size());
}

std::optional<BookSums::Month> BookSums::month(const DateRange& range) const {
    if (!range.start.isValid() || !range.end.isValid()) return std::nullopt;
    const auto [first, last] = Cal::monthRange(range.start);
    const qint64 start = range.start.toMSecsSinceEpoch();
    if (first.toMSecsSinceEpoch() != start ||
        last.toMSecsSinceEpoch() != range.end.toMSecsSinceEpoch())
        return std::nullopt;
    return m_months.value(start);
}

void BookSums::make(const QList<Transaction>& transactions) {
    m_zone = Cal::zone();
    m_bound = {};
    m_accounts.clear();
    m_months.clear();
    m_spans.clear();
    m_inOrder = transactions.isEmpty() ? 0 : 1;
    bool inOrder = true;
    for (qsizetype i = 0; i < transactions.size(); ++i) {
        const Transaction& t = transactions[i];
        add(t, +1);
        // The comparison the sort makes, while the record is at hand.
        if (inOrder && i > 0 && (inOrder = !(t.date > transactions[i - 1].date))) m_inOrder = i + 1;
    }
    m_made = true;
}

void BookSums::add(const Transaction& t, int sign) {
    m_bound.add(t.amount);
    const Decimal amount = sign > 0 ? t.amount : -t.amount;
    m_accounts[t.accountID] += amount;
    const std::optional<qint64> start = monthOf(t.date);
    if (!start) return;
    Month& month = m_months[*start];
    if (t.kind != TxKind::transfer) {
        if (t.amount.sign() > 0)
            month.income += amount;
        else if (t.amount.sign() < 0)
            month.spending -= amount;
    }
    month.counts[t.accountID] += sign;
}

std::optional<qint64> BookSums::monthOf(const QDateTime& date) {
    if (!date.isValid()) return std::nullopt;
    const qint64 at = date.toMSecsSinceEpoch();
    const auto after = std::upper_bound(m_spans.begin(), m_spans.end(), at,
                                        [](qint64 v, const Span& s) { return v < s.start; });
    if (after != m_spans.begin() && at <= std::prev(after)->end) return std::prev(after)->start;
    // A month not met yet, or a date between two months' ranges (past a
    // month's last second): only the range that holds the date counts it,
    // as DateRange::contains() would.
    const auto [first, last] = Cal::monthRange(date);
    if (!first.isValid() || !last.isValid() || date < first || last < date) return std::nullopt;
    const Span span{first.toMSecsSinceEpoch(), last.toMSecsSinceEpoch()};
    m_spans.insert(std::upper_bound(m_spans.begin(), m_spans.end(), span.start,
                                    [](qint64 v, const Span& s) { return v < s.start; }),
                   span);
    return span.start;
}
