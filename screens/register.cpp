#include "screens/register.h"

#include "screens/rows.h"
#include "ui/dates.h"

#include "book/freshmemory.h"
#include "book/money.h"
#include "platform/clock.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>

namespace {

// An ASCII text lower-cased into `dst`, one unit a character. Branch-free,
// so that the compiler can do many at a time.
template <typename Unit> void lowerAscii(const QString& text, Unit* dst) {
    const auto* src = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = src[i];
        dst[i] = Unit(c + (char16_t(c - u'A') < 26 ? 32 : 0));
    }
}

// Lower case as QString::toLower gives it, without a temporary string for
// the plain ASCII texts that almost every payee and category is.
void appendLowered(QString& out, const QString& text) {
    if (!QtPrivate::isAscii(text)) {
        out += text.toLower();
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + text.size());
    lowerAscii(text, reinterpret_cast<char16_t*>(out.data()) + at);
}

// The same, one byte a character, when every character lower-cased is
// below 256 (false, with nothing appended, otherwise).
bool appendLoweredLatin1(QByteArray& out, const QString& text) {
    if (!QtPrivate::isAscii(text)) {
        const QString lowered = text.toLower();
        if (!QtPrivate::isLatin1(lowered)) return false;
        out += lowered.toLatin1();
        return true;
    }
    const qsizetype at = out.size();
    out.resize(at + text.size());
    lowerAscii(text, reinterpret_cast<uchar*>(out.data()) + at);
    return true;
}

// The amount in hundredths when it is a whole number of them that fits in
// 64 bits.
std::optional<qint64> centsOf(const Decimal& amount) {
    if (!amount.isValid() || amount.scale() > 2) return std::nullopt;
    __int128 c = amount.coefficient();
    for (int s = amount.scale(); s < 2; ++s)
        c *= 10;
    if (c > std::numeric_limits<qint64>::max() || c < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(c);
}

// Where `query` (`m` characters, not none) lies in `text` (`n` characters)
// at or after `from`, or -1. A block of places at a time, a candidate being
// a place that holds the query's first character and, as far on as the
// query is long, its last one; only the rare candidate is checked in full.
template <typename Char>
qsizetype firstMatch(const Char* t, qsizetype n, qsizetype from, const Char* q, qsizetype m) {
    const qsizetype k = m - 1;
    const Char first = q[0];
    const Char last = q[k];
    const auto holdsAt = [&](qsizetype at) { return std::equal(q + 1, q + m, t + at + 1); };
    qsizetype i = from;
#if defined(__SSE2__)
    constexpr qsizetype lanes = 16 / sizeof(Char);
    const auto same = [](__m128i a, __m128i b) {
        if constexpr (sizeof(Char) == 1)
            return _mm_cmpeq_epi8(a, b);
        else
            return _mm_cmpeq_epi16(a, b);
    };
    const auto spread = [](Char c) {
        if constexpr (sizeof(Char) == 1)
            return _mm_set1_epi8(char(c));
        else
            return _mm_set1_epi16(short(c));
    };
    const __m128i firsts = spread(first);
    const __m128i lasts = spread(last);
    for (; i + k + lanes <= n; i += lanes) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + k));
        // One bit a byte: a character's place is its first bit.
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(same(a, firsts), same(b, lasts))));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            const qsizetype at = i + bit / qsizetype(sizeof(Char));
            if (holdsAt(at)) return at;
            mask &= ~(((1u << sizeof(Char)) - 1) << bit);
        }
    }
#endif
    for (; i + k < n; ++i)
        if (t[i] == first && t[i + k] == last && holdsAt(i)) return i;
    return -1;
}

// The positions of the transactions whose part of `text` holds `query`:
// among `among` when given, else in one pass over the whole text, going on
// at the next transaction after a hit.
template <typename Char>
std::vector<qsizetype> transactionsHolding(const Char* text, const std::vector<qsizetype>& start,
                                           const Char* query, qsizetype m,
                                           const std::vector<qsizetype>* among) {
    std::vector<qsizetype> hits;
    const qsizetype n = start.empty() ? 0 : qsizetype(start.size()) - 1;
    if (n == 0) return hits;
    if (among) {
        hits.reserve(among->size());
        for (const qsizetype i : *among) {
            const qsizetype from = start[size_t(i)];
            if (firstMatch(text + from, start[size_t(i) + 1] - from, 0, query, m) >= 0)
                hits.push_back(i);
        }
        return hits;
    }
    const qsizetype size = start.back();
    qsizetype row = 0;
    for (qsizetype at = firstMatch(text, size, 0, query, m); at >= 0;
         at = firstMatch(text, size, start[size_t(row)], query, m)) {
        while (row + 1 < n && start[size_t(row) + 1] <= at)
            ++row;
        hits.push_back(row);
        if (++row >= n) break;
    }
    return hits;
}

// The positions (in `from`) of the elements that are not in `sub`, when
// `sub` is `from` with some elements left out and the rest in order; none
// otherwise.
std::optional<std::vector<qsizetype>> leftOut(const std::vector<QUuid>& from,
                                              const std::vector<QUuid>& sub) {
    if (sub.size() > from.size()) return std::nullopt;
    std::vector<qsizetype> out;
    size_t j = 0;
    for (size_t i = 0; i < from.size(); ++i) {
        if (j < sub.size() && from[i] == sub[j])
            ++j;
        else
            out.push_back(qsizetype(i));
    }
    if (j != sub.size()) return std::nullopt;
    return out;
}

// Consecutive positions as [first, last] runs.
std::vector<std::pair<qsizetype, qsizetype>> runs(const std::vector<qsizetype>& positions) {
    std::vector<std::pair<qsizetype, qsizetype>> out;
    for (const qsizetype p : positions) {
        if (!out.empty() && out.back().second + 1 == p)
            out.back().second = p;
        else
            out.emplace_back(p, p);
    }
    return out;
}

// For rows whose relative order changed: which of the common ids keep
// their places. `oldPositions` holds, in new order, each common id's old
// position; the longest increasing run of them stays, the rest moves.
std::vector<bool> staying(const std::vector<qsizetype>& oldPositions) {
    const size_t n = oldPositions.size();
    std::vector<size_t> tails; // index into oldPositions of each tail
    std::vector<qsizetype> prev(n, -1);
    for (size_t i = 0; i < n; ++i) {
        const auto at =
            std::lower_bound(tails.begin(), tails.end(), oldPositions[i],
                             [&](size_t t, qsizetype v) { return oldPositions[t] < v; });
        if (at != tails.begin()) prev[i] = qsizetype(*(at - 1));
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> keep(n, false);
    for (qsizetype i = tails.empty() ? -1 : qsizetype(tails.back()); i >= 0; i = prev[size_t(i)])
        keep[size_t(i)] = true;
    return keep;
}

} // namespace

RegisterModel::RegisterModel(QObject* parent) : QAbstractListModel(parent) {}

void RegisterModel::setStore(Store* store) {
    if (store == m_store) return;
    if (m_store) disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) connect(m_store, &Store::bookChanged, this, &RegisterModel::bookChanged);
    Q_EMIT storeChanged();
    m_bookDirty = true;
    m_filtersDirty = true;
    refresh();
}

void RegisterModel::setChooser(SaveFileChooser* chooser) {
    if (chooser == m_chooser) return;
    m_chooser = chooser;
    Q_EMIT chooserChanged();
}

void RegisterModel::bookChanged() {
    m_bookDirty = true;
    m_turn.request();
}

void RegisterModel::filtersEdited() {
    m_filtersDirty = true;
    Q_EMIT filtersChanged();
    m_turn.request();
}

void RegisterModel::refresh() {
    m_turn.request();
    m_turn.runNow();
}

QStringList RegisterModel::accountChoices() const {
    QStringList out{QStringLiteral("All accounts")};
    for (const Account& a : m_accounts)
        out.append(a.name);
    return out;
}

int RegisterModel::accountIndex() const {
    if (!m_account) return 0;
    for (qsizetype i = 0; i < m_accounts.size(); ++i)
        if (m_accounts[i].id == *m_account) return int(i + 1);
    return -1;
}

void RegisterModel::setAccountIndex(int index) {
    if (index < 0 || index > m_accounts.size()) return;
    setAccountFilter(index == 0 ? std::nullopt : std::optional(m_accounts[index - 1].id));
}

void RegisterModel::setAccountFilter(const std::optional<QUuid>& account) {
    if (account == m_account) return;
    m_account = account;
    filtersEdited();
}

void RegisterModel::setFlow(int flow) {
    if (flow == m_flow) return;
    m_flow = flow;
    filtersEdited();
}

void RegisterModel::setMonthOnly(bool on) {
    if (on == m_monthOnly) return;
    m_monthOnly = on;
    filtersEdited();
}

void RegisterModel::setSearch(const QString& text) {
    if (text == m_search) return;
    m_search = text;
    filtersEdited();
}

QString RegisterModel::linesText() const {
    return QString::number(m_ids.size()) + QStringLiteral(" lines");
}

QString RegisterModel::summaryText() const {
    return QStringLiteral("In ") + Money::s(m_in) + QStringLiteral("   Out ") + Money::s(-m_out);
}

void RegisterModel::rebuildBookCaches() {
    const Book& book = m_store->book();
    if (m_accounts != book.accounts) {
        m_accounts = book.accounts;
        m_accountNames.clear();
        for (const Account& a : m_accounts)
            if (!m_accountNames.contains(a.id)) m_accountNames.insert(a.id, a.name);
        Q_EMIT accountChoicesChanged();
        Q_EMIT filtersChanged(); // the picker's index may have moved
    }

    m_hitsValid = false;
    const QList<Transaction>& txs = book.transactions;
    const size_t n = size_t(txs.size());
    // Filled afresh, the buffers keep their memory from one book to the
    // next; the first time, their pages are mapped in one go.
    m_facts.clear();
    m_facts.reserve(n);
    mapAhead(m_facts.data(), n * sizeof(Facts));
    m_bookIds.clear();
    m_bookIds.reserve(n);
    mapAhead(m_bookIds.data(), n * sizeof(QUuid));
    for (const Transaction& t : txs) {
        Facts& f = m_facts.emplace_back();
        f.account = t.accountID;
        f.sign = qint8(t.amount.sign());
        const std::optional<qint64> cents = centsOf(t.amount);
        f.exact = cents.has_value();
        f.cents = cents.value_or(0);
        f.dated = t.date.isValid();
        f.msecs = f.dated ? t.date.toMSecsSinceEpoch() : 0;
        m_bookIds.push_back(t.id);
    }

    // One byte a character while every lower-cased character so far is
    // below 256, as almost every book's are; two from the first that is not.
    SearchText& s = m_searchText;
    qsizetype chars = 0;
    for (const Transaction& t : txs)
        chars += t.payee.size() + t.category.size() + t.note.size() + 3;
    s.text.resize(0);
    s.bytes.resize(0);
    s.start.clear();
    s.start.reserve(n + 1);
    mapAhead(s.start.data(), (n + 1) * sizeof(qsizetype));
    s.bytes.reserve(chars);
    mapAhead(s.bytes.constData(), size_t(chars));
    s.latin1 = true;
    const auto append = [&](const QString& field) {
        if (s.latin1 && appendLoweredLatin1(s.bytes, field)) {
            s.bytes += '\0';
            return;
        }
        if (s.latin1) {
            // The characters so far keep their places in the wider text.
            s.latin1 = false;
            s.text.reserve(chars);
            mapAhead(s.text.constData(), size_t(chars) * sizeof(QChar));
            s.text.append(QLatin1StringView(s.bytes));
            s.bytes = QByteArray();
        }
        appendLowered(s.text, field);
        s.text += QChar(0);
    };
    for (qsizetype i = 0; i < txs.size(); ++i) {
        // Each transaction's texts lie anywhere in memory; asking for them
        // a few transactions ahead hides most of the wait for them.
        constexpr qsizetype ahead = 8;
        if (i + ahead < txs.size()) {
            const Transaction& later = txs[i + ahead];
            __builtin_prefetch(later.payee.constData());
            __builtin_prefetch(later.category.constData());
            __builtin_prefetch(later.note.constData());
        }
        const Transaction& t = txs[i];
        s.start.push_back(s.size());
        append(t.payee);
        append(t.category);
        append(t.note);
    }
    s.start.push_back(s.size());
}

const std::vector<qsizetype>& RegisterModel::searchHits(const QString& query) {
    if (m_hitsValid && query == m_hitsQuery) return m_hits;
    const std::vector<qsizetype>& start = m_searchText.start;
    const qsizetype n = start.empty() ? 0 : qsizetype(start.size()) - 1;
    // Whatever holds the new query holds the old one too, in the same
    // field: a keystroke that adds to the query looks only among the
    // previous hits, when they are few enough that looking at each of them
    // costs less than one pass over all the text.
    const bool narrow = m_hitsValid && !m_hitsQuery.isEmpty() && query.contains(m_hitsQuery) &&
                        qsizetype(m_hits.size()) * 4 < n;
    std::vector<qsizetype> hits;
    const QStringView text(m_searchText.text);
    if (query.contains(QChar(0))) {
        // The separator itself: look field by field.
        const QList<Transaction>& all = m_store->book().transactions;
        const auto holds = [&](qsizetype i) {
            const Transaction& t = all[i];
            return t.payee.toLower().contains(query) || t.category.toLower().contains(query) ||
                   t.note.toLower().contains(query);
        };
        if (narrow) {
            for (const qsizetype i : m_hits)
                if (holds(i)) hits.push_back(i);
        } else {
            for (qsizetype i = 0; i < n && i < all.size(); ++i)
                if (holds(i)) hits.push_back(i);
        }
    } else if (m_searchText.latin1) {
        // A match cannot cross from one field into the next, since the
        // query holds no separator. A character past 255 is nowhere in a
        // text of bytes.
        if (QtPrivate::isLatin1(query)) {
            const QByteArray q = query.toLatin1();
            hits =
                transactionsHolding(reinterpret_cast<const uchar*>(m_searchText.bytes.constData()),
                                    start, reinterpret_cast<const uchar*>(q.constData()), q.size(),
                                    narrow ? &m_hits : nullptr);
        }
    } else {
        hits = transactionsHolding(reinterpret_cast<const char16_t*>(text.data()), start,
                                   reinterpret_cast<const char16_t*>(query.constData()),
                                   query.size(), narrow ? &m_hits : nullptr);
    }
    m_hitsQuery = query;
    m_hits = std::move(hits);
    m_hitsValid = true;
    return m_hits;
}

void RegisterModel::recompute() {
    if (!m_store) {
        applyRows({}, {}, true);
        return;
    }
    const bool bookChanged = m_bookDirty;
    const bool reset = m_filtersDirty;
    m_bookDirtyForRows = bookChanged;
    if (bookChanged) rebuildBookCaches();
    m_bookDirty = false;
    m_filtersDirty = false;

    const QList<Transaction>& all = m_store->book().transactions;
    const size_t known = std::min(m_facts.size(), size_t(all.size()));
    const QString query = m_search.toLower();
    // With a search, only its hits are looked at.
    const std::vector<qsizetype>* hits = query.isEmpty() ? nullptr : &searchHits(query);
    const qsizetype candidates = hits ? qsizetype(hits->size()) : all.size();
    const DateRange month = m_store->monthRange(Cal::now());
    std::vector<qsizetype> rows;
    std::vector<QUuid> ids;
    rows.reserve(size_t(candidates));
    mapAhead(rows.data(), size_t(candidates) * sizeof(qsizetype));
    ids.reserve(size_t(candidates));
    mapAhead(ids.data(), size_t(candidates) * sizeof(QUuid));
    // Months bounded by instants compare as milliseconds.
    const bool monthInMsecs = month.start.isValid() && month.end.isValid();
    const qint64 monthStart = monthInMsecs ? month.start.toMSecsSinceEpoch() : 0;
    const qint64 monthEnd = monthInMsecs ? month.end.toMSecsSinceEpoch() : 0;
    // The sums in hundredths while every amount is a whole number of them.
    __int128 inCents = 0, outCents = 0;
    bool exact = true;
    // The tests in their order: account, money in or out, month.
    for (qsizetype k = 0; k < candidates; ++k) {
        const qsizetype i = hits ? (*hits)[size_t(k)] : k;
        if (size_t(i) >= known) break;
        const Facts& f = m_facts[size_t(i)];
        if (m_account && f.account != *m_account) continue;
        const int sign = f.sign;
        if (m_flow == 1 && sign <= 0) continue;
        if (m_flow != 0 && m_flow != 1 && sign >= 0) continue;
        if (m_monthOnly) {
            if (!monthInMsecs) {
                if (!month.contains(all[i].date)) continue;
            } else if (!f.dated || f.msecs < monthStart || f.msecs > monthEnd) {
                continue;
            }
        }
        rows.push_back(i);
        ids.push_back(m_bookIds[size_t(i)]);
        exact = exact && f.exact;
        if (sign > 0)
            inCents += f.cents;
        else if (sign < 0)
            outCents += f.cents;
    }
    if (exact) {
        m_in = Decimal::fromParts(inCents, 2);
        m_out = Decimal::fromParts(outCents, 2);
    } else {
        // Some amount has finer parts than hundredths: add them as they are.
        Decimal in, out;
        for (const qsizetype i : rows) {
            const Decimal& amount = all[i].amount;
            if (amount.sign() > 0)
                in += amount;
            else if (amount.sign() < 0)
                out += amount;
        }
        m_in = in;
        m_out = out;
    }
    applyRows(std::move(rows), std::move(ids), reset);
    Q_EMIT summaryChanged();
}

void RegisterModel::applyRows(std::vector<qsizetype> rows, std::vector<QUuid> ids, bool reset) {
    auto updateAll = [this] {
        if (!m_ids.empty()) Q_EMIT dataChanged(index(0), index(int(m_ids.size()) - 1));
    };
    if (!reset && ids == m_ids) {
        m_rows = std::move(rows);
        updateAll();
        return;
    }
    // A new filter that lets the same lines pass (the next key of a search
    // often does) with the book as it was: the rows stay, and are redrawn
    // only when they now show their account's name or no longer do.
    if (reset && !m_bookDirtyForRows && ids == m_ids) {
        m_rows = std::move(rows);
        if (m_rowsShowAccount != showAccount()) updateAll();
        m_rowsShowAccount = showAccount();
        return;
    }
    m_rowsShowAccount = showAccount();

    // Rows only left out: remove them, the last run first, so the earlier
    // positions stay true.
    if (!reset) {
        if (const auto removed = leftOut(m_ids, ids)) {
            const auto spans = runs(*removed);
            for (auto it = spans.crbegin(); it != spans.crend(); ++it) {
                beginRemoveRows({}, int(it->first), int(it->second));
                m_rows.erase(m_rows.begin() + it->first, m_rows.begin() + it->second + 1);
                m_ids.erase(m_ids.begin() + it->first, m_ids.begin() + it->second + 1);
                endRemoveRows();
            }
            m_rows = std::move(rows);
            updateAll();
            return;
        }
        // Rows only added: insert them in order, the first run first.
        if (const auto added = leftOut(ids, m_ids)) {
            for (const auto& [first, last] : runs(*added)) {
                beginInsertRows({}, int(first), int(last));
                m_rows.insert(m_rows.begin() + first, rows.begin() + first,
                              rows.begin() + last + 1);
                m_ids.insert(m_ids.begin() + first, ids.begin() + first, ids.begin() + last + 1);
                endInsertRows();
            }
            m_rows = std::move(rows);
            updateAll();
            return;
        }
    }

    // Anything else: rows gone, rows new and rows whose order changed. The
    // common rows that keep their relative order stay where they are; the
    // others are removed and inserted at their new places.
    // Ids held twice (a damaged book) cannot be matched up: list anew.
    if (reset) {
        // Listed anew: the rows there were take the new lines in place, the
        // surplus goes or the shortfall comes at the end, so that a list
        // keeps the row items it shows and only refills them (a key typed in
        // the search then redraws texts, not rows).
        const size_t kept = std::min(m_ids.size(), ids.size());
        if (ids.size() > m_ids.size()) {
            beginInsertRows({}, int(kept), int(ids.size()) - 1);
            m_rows = std::move(rows);
            m_ids = std::move(ids);
            endInsertRows();
        } else {
            if (m_ids.size() > ids.size()) {
                beginRemoveRows({}, int(kept), int(m_ids.size()) - 1);
                m_rows.resize(kept);
                m_ids.resize(kept);
                endRemoveRows();
            }
            m_rows = std::move(rows);
            m_ids = std::move(ids);
        }
        if (kept > 0) Q_EMIT dataChanged(index(0), index(int(kept) - 1));
        Q_EMIT listedAnew();
        return;
    }
    QHash<QUuid, qsizetype> oldAt;
    QSet<QUuid> newIds;
    {
        oldAt.reserve(qsizetype(m_ids.size()));
        for (size_t i = 0; i < m_ids.size(); ++i)
            oldAt.insert(m_ids[i], qsizetype(i));
        newIds = QSet<QUuid>(ids.cbegin(), ids.cend());
    }
    if (oldAt.size() != qsizetype(m_ids.size()) || newIds.size() != qsizetype(ids.size())) {
        beginResetModel();
        m_rows = std::move(rows);
        m_ids = std::move(ids);
        endResetModel();
        return;
    }
    std::vector<qsizetype> commonOld;
    std::vector<size_t> commonNew;
    for (size_t j = 0; j < ids.size(); ++j) {
        const auto it = oldAt.constFind(ids[j]);
        if (it == oldAt.constEnd()) continue;
        commonOld.push_back(*it);
        commonNew.push_back(j);
    }
    const std::vector<bool> keep = staying(commonOld);
    QSet<QUuid> kept;
    for (size_t k = 0; k < keep.size(); ++k)
        if (keep[k]) kept.insert(ids[commonNew[k]]);

    std::vector<qsizetype> gone;
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (!kept.contains(m_ids[i])) gone.push_back(qsizetype(i));
    const auto goneSpans = runs(gone);
    for (auto it = goneSpans.crbegin(); it != goneSpans.crend(); ++it) {
        beginRemoveRows({}, int(it->first), int(it->second));
        m_rows.erase(m_rows.begin() + it->first, m_rows.begin() + it->second + 1);
        m_ids.erase(m_ids.begin() + it->first, m_ids.begin() + it->second + 1);
        endRemoveRows();
    }
    // What is left is the kept rows in new order; insert the others.
    std::vector<qsizetype> arriving;
    for (size_t j = 0; j < ids.size(); ++j)
        if (!kept.contains(ids[j])) arriving.push_back(qsizetype(j));
    for (const auto& [first, last] : runs(arriving)) {
        beginInsertRows({}, int(first), int(last));
        m_rows.insert(m_rows.begin() + first, rows.begin() + first, rows.begin() + last + 1);
        m_ids.insert(m_ids.begin() + first, ids.begin() + first, ids.begin() + last + 1);
        endInsertRows();
    }
    m_rows = std::move(rows);
    updateAll();
}

QList<Transaction> RegisterModel::rows() const {
    QList<Transaction> out;
    for (int r = 0; r < int(m_ids.size()); ++r)
        if (const Transaction* t = transactionAt(r)) out.append(*t);
    return out;
}

const Transaction* RegisterModel::transactionAt(int row) const {
    if (!m_store || row < 0 || size_t(row) >= m_ids.size()) return nullptr;
    const QList<Transaction>& all = m_store->book().transactions;
    const qsizetype i = m_rows[size_t(row)];
    // Between a change of the book and the turn that takes it in, a
    // position may point elsewhere; such a row shows nothing until then.
    if (i < 0 || i >= all.size() || all[i].id != m_ids[size_t(row)]) return nullptr;
    return &all[i];
}

int RegisterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_ids.size());
}

QVariant RegisterModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == IdRole) return idText(m_ids[size_t(index.row())]);
    const Transaction* t = transactionAt(index.row());
    if (!t) return {};
    switch (role) {
    case DateTextRole:
        return tlShort(t->date);
    case IconRole:
        return txRowIcon(t->kind);
    case MoneyInRole:
        return t->amount.sign() >= 0;
    case PayeeRole:
        return t->payee;
    case SubRole: {
        std::optional<QString> name;
        if (showAccount()) {
            const auto it = m_accountNames.constFind(t->accountID);
            if (it != m_accountNames.constEnd()) name = *it;
        }
        return txRowSub(*t, name);
    }
    case PendingRole:
        return !t->cleared;
    case AmountTextRole:
        return Money::signedText(t->amount);
    case BelowZeroRole:
        return t->amount.sign() < 0;
    case IsTransferRole:
        return t->kind == TxKind::transfer;
    case MarkTitleRole:
        return t->cleared ? QStringLiteral("Mark as pending") : QStringLiteral("Mark as cleared");
    default:
        return {};
    }
}

QHash<int, QByteArray> RegisterModel::roleNames() const {
    return {
        {IdRole, "rowId"},
        {DateTextRole, "dateText"},
        {IconRole, "icon"},
        {MoneyInRole, "moneyIn"},
        {PayeeRole, "payee"},
        {SubRole, "sub"},
        {PendingRole, "pending"},
        {AmountTextRole, "amountText"},
        {BelowZeroRole, "belowZero"},
        {IsTransferRole, "isTransfer"},
        {MarkTitleRole, "markTitle"},
    };
}

bool RegisterModel::openTransaction(RootState* nav, const QString& id) const {
    return m_store && RecordActions::editTransaction(*m_store, nav, id);
}

bool RegisterModel::toggleCleared(const QString& id) {
    return m_store && RecordActions::toggleCleared(*m_store, id);
}

bool RegisterModel::remove(const QString& id) {
    return m_store && RecordActions::deleteTransaction(*m_store, id);
}

void RegisterModel::exportCSV() {
    if (!m_store || !m_chooser) return;
    const SaveFileChooser::Request request{
        QStringLiteral("Export CSV"),
        QStringLiteral("Tillora transactions.csv"),
        QStringLiteral("Comma-separated text"),
        QStringLiteral("csv"),
    };
    QPointer<Store> store = m_store;
    SaveTarget::choose(*m_chooser, request, {m_store->dir()}, [store](SaveTarget::Outcome o) {
        if (!store) return;
        switch (o.kind) {
        case SaveTarget::Outcome::Kind::cancelled:
            return;
        case SaveTarget::Outcome::Kind::refused:
            store->setStatus(QStringLiteral("Could not save: ") + o.reason);
            return;
        case SaveTarget::Outcome::Kind::chosen: {
            QString error;
            if (store->exportCSV(o.path, &error))
                store->setStatus(QStringLiteral("Saved ") + QFileInfo(o.path).fileName() +
                                 QStringLiteral("."));
            else
                store->setStatus(QStringLiteral("Could not save: ") + error);
            return;
        }
        }
    });
}
