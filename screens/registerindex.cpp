#include "screens/registerindex.h"

#include "screens/textsearch.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

// Every UTF-16 unit of the text or-ed together: below 0x80 when the text
// is ASCII, below 0x100 when it is Latin-1. A loop without a branch, so
// that the compiler does many units at a time.
char16_t unitsOred(QStringView text) {
    char16_t all = 0;
    for (const QChar c : text)
        all |= c.unicode();
    return all;
}

// An ASCII text lower-cased into `dst`, one unit a character.
template <typename Unit> void lowerAscii(QStringView text, Unit* dst) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        dst[i] = Unit(c + (char16_t(c - u'A') < 26 ? 32 : 0));
    }
}

// The field lower-cased as QString::toLower gives it, then a NUL, at the
// end of `out`. For `uchar`, false (with nothing appended) when a
// character lower-cased is past 255.
template <typename Unit> bool appendLowered(std::vector<Unit>& out, const QString& field) {
    const size_t at = out.size();
    if (unitsOred(field) < 0x80) {
        out.resize(at + size_t(field.size()) + 1);
        lowerAscii(QStringView(field), out.data() + at);
    } else {
        const QString lowered = field.toLower();
        if (sizeof(Unit) == 1 && unitsOred(lowered) >= 0x100) return false;
        out.resize(at + size_t(lowered.size()) + 1);
        std::copy(lowered.utf16(), lowered.utf16() + lowered.size(), out.data() + at);
    }
    out.back() = 0;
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

// The entries, in the order they were made, whose part of `text` holds
// `query`: one pass over the whole text, going on at the next entry after
// a hit.
template <typename Unit, typename Hit>
void entriesHolding(std::span<const Unit> text, const std::vector<qsizetype>& start,
                    std::span<const Unit> query, const Hit& hit) {
    const qsizetype entries = qsizetype(start.size()) - 1;
    qsizetype entry = 0;
    for (qsizetype at = TextSearch::find(text, 0, query); at >= 0;
         at = TextSearch::find(text, start[size_t(entry)], query)) {
        while (start[size_t(entry) + 1] <= at)
            ++entry;
        hit(entry);
        if (++entry >= entries) break;
    }
}

} // namespace

RegisterIndex& RegisterIndex::of(Store& store) {
    if (auto* own = store.findChild<RegisterIndex*>(QString(), Qt::FindDirectChildrenOnly))
        return *own;
    return *new RegisterIndex(store, &store);
}

RegisterIndex::RegisterIndex(Store& store, QObject* parent) : QObject(parent), m_store(&store) {
    connect(&store, &Store::transactionsChanged, this, &RegisterIndex::follow);
}

std::optional<qint32> RegisterIndex::accountKey(const QUuid& account) const {
    const auto it = m_accountKeys.constFind(account);
    if (it == m_accountKeys.constEnd()) return std::nullopt;
    return *it;
}

void RegisterIndex::forget() {
    m_made = false;
    m_facts.clear();
    m_ids.clear();
    m_start.clear();
    m_positionOf.clear();
    m_entryAt.clear();
    m_bytes.clear();
    m_wide.clear();
    m_latin1 = true;
    m_dead = 0;
    m_accounts.clear();
    m_accountKeys.clear();
}

void RegisterIndex::make() {
    if (m_made || !m_store) return;
    forget();
    const QList<Transaction>& all = m_store->book().transactions;
    const size_t n = size_t(all.size());
    m_facts.reserve(n);
    m_ids.reserve(n);
    m_start.reserve(n + 1);
    m_positionOf.reserve(n);
    m_entryAt.reserve(n);
    size_t chars = 0;
    for (const Transaction& t : all)
        chars += size_t(t.payee.size() + t.category.size() + t.note.size() + 3);
    m_bytes.reserve(chars);
    m_start.push_back(0);
    for (const Transaction& t : all)
        append(t);
    m_made = true;
}

// A new entry for the transaction at the end of the book's positions.
bool RegisterIndex::append(const Transaction& t) {
    const qint32 entry = makeEntry(t);
    if (entry < 0) return false;
    m_positionOf[size_t(entry)] = qint32(m_entryAt.size());
    m_entryAt.push_back(entry);
    return true;
}

// A new entry for the transaction, at no position yet; -1 when there can
// be no more.
qint32 RegisterIndex::makeEntry(const Transaction& t) {
    const size_t entry = m_ids.size();
    if (entry >= size_t(std::numeric_limits<qint32>::max())) return -1;
    Facts& f = m_facts.emplace_back();
    auto key = m_accountKeys.constFind(t.accountID);
    if (key == m_accountKeys.constEnd()) {
        key = m_accountKeys.insert(t.accountID, qint32(m_accounts.size()));
        m_accounts.push_back(t.accountID);
    }
    f.account = *key;
    f.sign = qint8(t.amount.sign());
    const std::optional<qint64> cents = centsOf(t.amount);
    f.exact = cents.has_value();
    f.cents = cents.value_or(0);
    f.dated = t.date.isValid();
    f.msecs = f.dated ? t.date.toMSecsSinceEpoch() : 0;
    m_ids.push_back(t.id);
    appendText(t.payee);
    appendText(t.category);
    appendText(t.note);
    m_start.push_back(textSize());
    m_positionOf.push_back(-1);
    return qint32(entry);
}

void RegisterIndex::appendText(const QString& field) {
    if (m_latin1 && appendLowered(m_bytes, field)) return;
    if (m_latin1) widen();
    appendLowered(m_wide, field);
}

// From one byte a character to two: the characters so far keep their
// places.
void RegisterIndex::widen() {
    m_wide.reserve(m_bytes.capacity());
    m_wide.assign(m_bytes.begin(), m_bytes.end());
    m_bytes = {};
    m_latin1 = false;
}

void RegisterIndex::bury(qint32 entry) {
    m_positionOf[size_t(entry)] = -1;
    ++m_dead;
}

// After the entries of the positions from `position` on moved.
void RegisterIndex::placeFrom(qsizetype position) {
    for (size_t p = size_t(position); p < m_entryAt.size(); ++p)
        m_positionOf[size_t(m_entryAt[p])] = qint32(p);
}

void RegisterIndex::follow(const TransactionsChange& change) {
    if (!m_made || !m_store) return;
    const QList<Transaction>& all = m_store->book().transactions;
    const qsizetype before = size();
    bool followed = true;
    switch (change.kind) {
    case TransactionsChange::Kind::all:
        followed = false;
        break;
    case TransactionsChange::Kind::appended:
        followed = change.first == before;
        for (qsizetype p = before; followed && p < all.size(); ++p)
            followed = append(all[p]);
        break;
    case TransactionsChange::Kind::replaced: {
        const qsizetype at = change.first;
        followed = at >= 0 && at < before && all.size() == before;
        if (!followed) break;
        const qint32 fresh = makeEntry(all[at]);
        followed = fresh >= 0;
        if (!followed) break;
        bury(m_entryAt[size_t(at)]);
        m_entryAt[size_t(at)] = fresh;
        m_positionOf[size_t(fresh)] = qint32(at);
        break;
    }
    case TransactionsChange::Kind::removed: {
        const auto& gone = change.positions;
        followed = all.size() + qsizetype(gone.size()) == before &&
                   std::is_sorted(gone.begin(), gone.end()) &&
                   std::adjacent_find(gone.begin(), gone.end()) == gone.end() &&
                   (gone.empty() || (gone.front() >= 0 && gone.back() < before));
        if (!followed || gone.empty()) break;
        size_t next = 0, kept = size_t(gone.front());
        for (size_t p = kept; p < m_entryAt.size(); ++p) {
            if (next < gone.size() && qsizetype(p) == gone[next]) {
                bury(m_entryAt[p]);
                ++next;
            } else {
                m_entryAt[kept++] = m_entryAt[p];
            }
        }
        m_entryAt.resize(kept);
        placeFrom(gone.front());
        break;
    }
    case TransactionsChange::Kind::sorted: {
        const auto& to = change.positions;
        const qsizetype first = change.first;
        followed = all.size() == before && first >= 0 && first + qsizetype(to.size()) == before;
        if (!followed || to.empty()) break;
        // Where the moved ones land, marked; the ones before `first` fill
        // the rest in their order from the first place that changed.
        const qsizetype lowest = std::min(first, *std::min_element(to.begin(), to.end()));
        std::vector<qint32> moved(to.size());
        for (size_t i = 0; i < to.size(); ++i)
            moved[i] = m_entryAt[size_t(first) + i];
        std::vector<qint32> placed(size_t(before - lowest), -1);
        for (size_t i = 0; i < to.size(); ++i) {
            const qsizetype p = to[i];
            if (p < lowest || p >= before || placed[size_t(p - lowest)] != -1) {
                followed = false;
                break;
            }
            placed[size_t(p - lowest)] = moved[i];
        }
        if (!followed) break;
        size_t from = size_t(lowest);
        for (qint32& slot : placed)
            if (slot == -1) slot = m_entryAt[from++];
        std::copy(placed.begin(), placed.end(), m_entryAt.begin() + lowest);
        placeFrom(lowest);
        break;
    }
    }
    if (!followed || m_dead > size()) forget();
}

std::vector<qsizetype> RegisterIndex::holding(const QString& lowered,
                                              const std::vector<qsizetype>* among) const {
    std::vector<qsizetype> out;
    if (lowered.isEmpty()) return out;
    const qsizetype n = size();
    if (lowered.contains(QChar(0))) {
        // The separator itself: look field by field in the book.
        const QList<Transaction>& all = m_store->book().transactions;
        const auto holds = [&](qsizetype i) {
            const Transaction& t = all[i];
            return t.payee.toLower().contains(lowered) || t.category.toLower().contains(lowered) ||
                   t.note.toLower().contains(lowered);
        };
        if (among) {
            for (const qsizetype i : *among)
                if (holds(i)) out.push_back(i);
        } else {
            for (qsizetype i = 0; i < n; ++i)
                if (holds(i)) out.push_back(i);
        }
        return out;
    }
    // A character past 255 is nowhere in a text of bytes.
    std::vector<uchar> narrow;
    if (m_latin1) {
        if (unitsOred(lowered) >= 0x100) return out;
        narrow.assign(lowered.utf16(), lowered.utf16() + lowered.size());
    }
    const std::span<const char16_t> wide(reinterpret_cast<const char16_t*>(lowered.utf16()),
                                         size_t(lowered.size()));
    // Whether the entry's part of the text holds the query: a match cannot
    // run from one field into the next, since the query holds no NUL.
    const auto entryHolds = [&](size_t entry) {
        const qsizetype from = m_start[entry];
        const size_t length = size_t(m_start[entry + 1] - from);
        return m_latin1 ? TextSearch::find(std::span(m_bytes).subspan(size_t(from), length), 0,
                                           std::span<const uchar>(narrow)) >= 0
                        : TextSearch::find(std::span(m_wide).subspan(size_t(from), length), 0,
                                           wide) >= 0;
    };
    if (among) {
        out.reserve(among->size());
        for (const qsizetype i : *among)
            if (entryHolds(entry(i))) out.push_back(i);
        return out;
    }
    // The entries come in the order they were made; the positions go
    // through a bit a position to come out in book order.
    std::vector<quint64> bits(size_t(n + 63) / 64, 0);
    qsizetype hits = 0;
    const auto hit = [&](qsizetype entry) {
        const qint32 p = m_positionOf[size_t(entry)];
        if (p < 0) return;
        bits[size_t(p) / 64] |= quint64(1) << (p % 64);
        ++hits;
    };
    if (m_latin1)
        entriesHolding<uchar>(std::span<const uchar>(m_bytes), m_start,
                              std::span<const uchar>(narrow), hit);
    else
        entriesHolding<char16_t>(std::span<const char16_t>(m_wide), m_start, wide, hit);
    out.reserve(size_t(hits));
    for (size_t w = 0; w < bits.size(); ++w)
        for (quint64 word = bits[w]; word; word &= word - 1)
            out.push_back(qsizetype(w * 64) + std::countr_zero(word));
    return out;
}

RegisterIndex::Entry RegisterIndex::entryAt(qsizetype position) const {
    const size_t e = entry(position);
    const qsizetype from = m_start[e];
    const qsizetype length = m_start[e + 1] - from;
    QString text(length, Qt::Uninitialized);
    if (m_latin1)
        std::transform(m_bytes.begin() + from, m_bytes.begin() + from + length, text.data(),
                       [](uchar c) { return QChar(char16_t(c)); });
    else
        std::copy_n(m_wide.begin() + from, length, reinterpret_cast<char16_t*>(text.data()));
    Entry out{m_facts[e], m_accounts[size_t(m_facts[e].account)], m_ids[e], text};
    out.facts.account = 0;
    return out;
}
