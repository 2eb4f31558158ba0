/*
 * Builds and keeps a compact, searchable copy of the book's transactions. make() splits them into
 * chunks of kChunkSize entries, filled side by side on a thread pool. follow() patches the map
 * from positions to entries after each change the store reports, and holding() scans the packed
 * lower-cased texts through TextSearch signatures. An entry number packs a chunk index above
 * kChunkBits and a slot below it, so a first make gives each position the entry of the same
 * number. A change that cannot be followed, or too many dead entries, calls forget(), and the next
 * make() rebuilds everything.
 */
#include "screens/registerindex.h"

#include "screens/textsearch.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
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
        // Subtracting 'A' wraps anything below it to a large unsigned value, so one compare picks
        // out A to Z. For example, 'a' (0x61) gives 0x20, which is not below 26, and '@' (0x40)
        // gives 0xFFFF. Only an upper-case letter gains 32.
        dst[i] = Unit(c + (char16_t(c - u'A') < 26 ? 32 : 0));
    }
}

// The field lower-cased as QString::toLower gives it, then a NUL, at the
// end of `out`. For `uchar`, false (with nothing appended) when a
// character lower-cased is past 255.
template <typename Unit> bool appendLowered(std::vector<Unit>& out, const QString& field) {
    const size_t at = out.size();
    if (unitsOred(field) < 0x80) {
        // Room for every unit plus the NUL; lowerAscii writes only the field's units, and the NUL
        // is set after the branch.
        out.resize(at + size_t(field.size()) + 1);
        lowerAscii(QStringView(field), out.data() + at);
    } else {
        const QString lowered = field.toLower();
        // Checked before anything is resized, so a refused field leaves `out` as it was.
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
    // 12.345 (scale 3) is refused; 123.4 (coefficient 1234, scale 1) is multiplied once, giving
    // 12340 hundredths.
    if (!amount.isValid() || amount.scale() > 2) return std::nullopt;
    __int128 c = amount.coefficient();
    for (int s = amount.scale(); s < 2; ++s)
        c *= 10;
    if (c > std::numeric_limits<qint64>::max() || c < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(c);
}

// Read by make() when it starts; set only through useWorkers.
bool g_workers = true;

// The threads that fill the chunks of a first make beside the calling one,
// kept for the process.
QThreadPool& workers() {
    static QThreadPool pool;
    // A function-local static is initialised once even under concurrent first calls, so the pool
    // is set up before its first use.
    static const bool once = [] {
        // One fewer than the ideal count, since the calling thread fills chunks too, held between
        // 1 and 7: 8 ideal threads give 7, and 2 give 1.
        pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 7));
        pool.setObjectName(QStringLiteral("register index makers"));
        return true;
    }();
    (void)once;
    return pool;
}

} // namespace

RegisterIndex& RegisterIndex::of(Store& store) {
    // Only a direct child counts, so an index made with another parent is never taken for the
    // store's own.
    if (auto* own = store.findChild<RegisterIndex*>(QString(), Qt::FindDirectChildrenOnly))
        return *own;
    // Parented to the store, which deletes it; later calls find it through the lookup above.
    return *new RegisterIndex(store, &store);
}

RegisterIndex::RegisterIndex(Store& store, QObject* parent) : QObject(parent), m_store(&store) {
    // follow() is called on every change signal, but it returns at once while nothing is made.
    connect(&store, &Store::transactionsChanged, this, &RegisterIndex::follow);
}

void RegisterIndex::useWorkers(bool on) {
    g_workers = on;
}

std::optional<qint32> RegisterIndex::accountKey(const QUuid& account) const {
    return m_keys.find(account);
}

// Keeps m_keys, the store and the signal connection; make() resets the keys itself.
void RegisterIndex::forget() {
    m_made = false;
    m_chunks.clear();
    m_entryAt.clear();
    m_dead = 0;
}

void RegisterIndex::make() {
    if (m_made || !m_store) return;
    // Clears whatever a dropped index left behind before the chunks are sized.
    forget();
    const QList<Transaction>& all = m_store->book().transactions;
    // Done before any worker starts, so the workers can read these keys without the lock.
    m_keys.reset(m_store->book().accounts);
    const qsizetype n = all.size();
    // Rounded up: 10000 transactions give 3 chunks, the last holding 1808.
    const size_t chunks = size_t((n + kChunkSize - 1) / kChunkSize);
    m_chunks.resize(chunks);
    // Chunk c holds the transactions from position c * kChunkSize on, in
    // order, so that every entry's number is its position.
    const auto fillChunk = [&](size_t c) {
        Chunk& chunk = m_chunks[c];
        const qsizetype from = qsizetype(c) * kChunkSize;
        const qsizetype to = std::min(n, from + kChunkSize);
        const size_t count = size_t(to - from);
        chunk.facts.reserve(count);
        chunk.ids.reserve(count);
        chunk.pieces.reserve(count);
        chunk.signatures.reserve(count);
        // About what a transaction's texts take; the rest grows as needed.
        chunk.bytes.reserve(count * 48);
        for (qsizetype p = from; p < to; ++p)
            fill(chunk, all[p]);
    };
    // Each thread, the caller included, claims the next unfilled chunk until none remain, so no
    // chunk is filled twice and faster threads take more.
    std::atomic<size_t> next = 0;
    const auto work = [&] {
        for (size_t c = next++; c < chunks; c = next++)
            fillChunk(c);
    };
    // At most one helper per chunk beyond the caller's: 3 chunks with a 7-thread pool give 2
    // helpers. With 0 or 1 chunk there are none, and the wait below returns at once.
    const int helpers =
        g_workers
            ? int(std::min<size_t>(chunks > 0 ? chunks - 1 : 0, size_t(workers().maxThreadCount())))
            : 0;
    std::mutex lock;
    std::condition_variable finished;
    int running = helpers;
    for (int i = 0; i < helpers; ++i)
        workers().start([&] {
            work();
            const std::lock_guard guard(lock);
            // Decremented under the lock the waiter holds, so the notify cannot slip between its
            // check and its sleep.
            if (--running == 0) finished.notify_one();
        });
    work();
    std::unique_lock wait(lock);
    // The wait also keeps alive the locals that every helper captured by reference, until the last
    // helper is done.
    finished.wait(wait, [&] { return running == 0; });
    m_entryAt.resize(size_t(n));
    // Position p sits in chunk p / kChunkSize at slot p % kChunkSize, which packs back to p, so
    // the first map is the identity.
    for (qsizetype p = 0; p < n; ++p)
        m_entryAt[size_t(p)] = qint32(p);
    m_made = true;
}

// The transaction's entry at the end of the chunk.
void RegisterIndex::fill(Chunk& chunk, const Transaction& t) {
    // The per-entry vectors grow together, so one slot indexes all of them.
    Facts& f = chunk.facts.emplace_back();
    f.account = m_keys.key(t.accountID);
    f.sign = qint8(t.amount.sign());
    const std::optional<qint64> cents = centsOf(t.amount);
    f.exact = cents.has_value();
    f.cents = cents.value_or(0);
    f.dated = t.date.isValid();
    f.msecs = f.dated ? t.date.toMSecsSinceEpoch() : 0;
    chunk.ids.push_back(t.id);
    // One byte a character when all three fit, else two.
    Piece piece{.start = qsizetype(chunk.bytes.size())};
    if (appendLowered(chunk.bytes, t.payee) && appendLowered(chunk.bytes, t.category) &&
        appendLowered(chunk.bytes, t.note)) {
        piece.length = quint32(qsizetype(chunk.bytes.size()) - piece.start);
        chunk.signatures.push_back(
            TextSearch::signature(std::span(chunk.bytes).subspan(size_t(piece.start))));
    } else {
        // Drops the fields the narrow attempt already wrote, then starts over in `wide`.
        chunk.bytes.resize(size_t(piece.start));
        piece.wide = true;
        piece.start = qsizetype(chunk.wide.size());
        appendLowered(chunk.wide, t.payee);
        appendLowered(chunk.wide, t.category);
        appendLowered(chunk.wide, t.note);
        piece.length = quint32(qsizetype(chunk.wide.size()) - piece.start);
        chunk.signatures.push_back(
            TextSearch::signature(std::span(chunk.wide).subspan(size_t(piece.start))));
    }
    chunk.pieces.push_back(piece);
}

qint32 RegisterIndex::newEntry(const Transaction& t) {
    // Chunks are filled in order, so only the last one can have room.
    if (m_chunks.empty() || m_chunks.back().size() == kChunkSize) {
        // Capped so that the top chunk index shifted left by kChunkBits still fits a non-negative
        // qint32, which keeps -1 free as the failure value.
        if (m_chunks.size() >= size_t(std::numeric_limits<qint32>::max() >> kChunkBits)) return -1;
        m_chunks.emplace_back();
    }
    Chunk& chunk = m_chunks.back();
    // The slot is the chunk's current size, and fill() then grows it by one.
    const qint32 entry = (qint32(m_chunks.size() - 1) << kChunkBits) | chunk.size();
    fill(chunk, t);
    return entry;
}

void RegisterIndex::AccountKeys::reset(const QList<Account>& accounts) {
    m_known.clear();
    m_more.clear();
    m_accounts.clear();
    for (const Account& a : accounts) {
        // An id listed twice keeps its first key.
        if (m_known.contains(a.id)) continue;
        // A key is the id's index in m_accounts, which is how account() maps it back.
        m_known.insert(a.id, qint32(m_accounts.size()));
        m_accounts.push_back(a.id);
    }
}

qint32 RegisterIndex::AccountKeys::key(const QUuid& account) {
    // m_known changes only in reset(), before any worker starts, so it is read here without the
    // lock.
    const auto known = m_known.constFind(account);
    if (known != m_known.constEnd()) return *known;
    const std::lock_guard lock(m_lock);
    auto more = m_more.constFind(account);
    if (more == m_more.constEnd()) {
        // Keys for ids missing from the book continue after the book's accounts, in the order
        // those ids first appear.
        more = m_more.insert(account, qint32(m_accounts.size()));
        m_accounts.push_back(account);
    }
    return *more;
}

std::optional<qint32> RegisterIndex::AccountKeys::find(const QUuid& account) const {
    const auto known = m_known.constFind(account);
    if (known != m_known.constEnd()) return *known;
    const std::lock_guard lock(m_lock);
    const auto more = m_more.constFind(account);
    if (more == m_more.constEnd()) return std::nullopt;
    return *more;
}

QUuid RegisterIndex::AccountKeys::account(qint32 key) const {
    // Locked because key() may be appending to m_accounts from a filling thread.
    const std::lock_guard lock(m_lock);
    return m_accounts[size_t(key)];
}

void RegisterIndex::follow(const TransactionsChange& change) {
    if (!m_made || !m_store) return;
    const QList<Transaction>& all = m_store->book().transactions;
    const qsizetype before = size();
    // Any case that leaves this false drops the whole index at the end.
    bool followed = true;
    switch (change.kind) {
    case TransactionsChange::Kind::all:
        followed = false;
        break;
    case TransactionsChange::Kind::appended:
        // Only an append that starts right after the last known position is taken; every position
        // from `before` on gets a fresh entry.
        followed = change.first == before;
        for (qsizetype p = before; followed && p < all.size(); ++p) {
            const qint32 e = newEntry(all[p]);
            followed = e >= 0;
            if (followed) m_entryAt.push_back(e);
        }
        break;
    case TransactionsChange::Kind::replaced: {
        const qsizetype at = change.first;
        followed = at >= 0 && at < before && all.size() == before;
        if (!followed) break;
        const qint32 fresh = newEntry(all[at]);
        followed = fresh >= 0;
        if (!followed) break;
        m_entryAt[size_t(at)] = fresh;
        // The replaced entry stays in its chunk with no position mapping onto it.
        ++m_dead;
        break;
    }
    case TransactionsChange::Kind::removed: {
        const auto& gone = change.positions;
        // The removed positions must be ascending, distinct and within the old range, and their
        // count must match the shrink.
        followed = all.size() + qsizetype(gone.size()) == before &&
                   std::is_sorted(gone.begin(), gone.end()) &&
                   std::adjacent_find(gone.begin(), gone.end()) == gone.end() &&
                   (gone.empty() || (gone.front() >= 0 && gone.back() < before));
        if (!followed || gone.empty()) break;
        // Compacts in place from the first removed position. With entries [a,b,c,d,e] and gone
        // [1,3], `kept` starts at 1: c moves to 1 and e moves to 2, giving [a,c,e].
        size_t next = 0, kept = size_t(gone.front());
        for (size_t p = kept; p < m_entryAt.size(); ++p) {
            if (next < gone.size() && qsizetype(p) == gone[next])
                ++next;
            else
                m_entryAt[kept++] = m_entryAt[p];
        }
        m_entryAt.resize(kept);
        m_dead += qsizetype(gone.size());
        break;
    }
    case TransactionsChange::Kind::sorted: {
        const auto& to = change.positions;
        const qsizetype first = change.first;
        // The moved transactions are the last to.size() positions, from `first` to the end, and
        // to[i] is where the one at first + i now sits.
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
            // A target out of range or taken twice means the change is not a reordering this code
            // can apply.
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
        break;
    }
    }
    // For example, 100 living entries with 101 dead drop the index, and the next make() rebuilds
    // it from the book.
    if (!followed || m_dead > size()) forget();
}

void RegisterIndex::holding(const QString& lowered, const std::vector<qsizetype>* among,
                            std::vector<qsizetype>& out) const {
    out.clear();
    if (lowered.isEmpty()) return;
    const qsizetype n = size();
    // Going through `among` in its own order, or through 0..n-1, keeps `out` ascending.
    const auto collect = [&](const auto& holds) {
        if (among) {
            for (const qsizetype i : *among)
                if (holds(i)) out.push_back(i);
        } else {
            for (qsizetype i = 0; i < n; ++i)
                if (holds(i)) out.push_back(i);
        }
    };
    // The packed text separates fields with NUL, so a query that holds one could match across two
    // fields there.
    if (lowered.contains(QChar(0))) {
        // The separator itself: look field by field in the book.
        const QList<Transaction>& all = m_store->book().transactions;
        collect([&](qsizetype i) {
            const Transaction& t = all[i];
            return t.payee.toLower().contains(lowered) || t.category.toLower().contains(lowered) ||
                   t.note.toLower().contains(lowered);
        });
        return;
    }
    const TextSearch::Query query(
        {reinterpret_cast<const char16_t*>(lowered.utf16()), size_t(lowered.size())});
    // When signatureSays() is true, the signature test is the whole check and no text is read.
    if (query.signatureSays()) {
        collect([&](qsizetype i) {
            const qint32 e = m_entryAt[size_t(i)];
            return query.mayBeIn(chunkOf(e).signatures[slotOf(e)]);
        });
        return;
    }
    // A match cannot run from one field into the next, since the query
    // holds no NUL.
    collect([&](qsizetype i) {
        const qint32 e = m_entryAt[size_t(i)];
        const Chunk& c = chunkOf(e);
        const size_t slot = slotOf(e);
        // The signature test comes first; only entries it lets through have their text scanned.
        if (!query.mayBeIn(c.signatures[slot])) return false;
        const Piece& p = c.pieces[slot];
        return p.wide ? query.isIn(std::span(c.wide).subspan(size_t(p.start), p.length))
                      : query.isIn(std::span(c.bytes).subspan(size_t(p.start), p.length));
    });
}

RegisterIndex::Entry RegisterIndex::entryAt(qsizetype position) const {
    const qint32 e = m_entryAt[size_t(position)];
    const Chunk& c = chunkOf(e);
    const size_t slot = slotOf(e);
    const Piece& p = c.pieces[slot];
    QString text;
    if (p.wide) {
        text = QString::fromUtf16(c.wide.data() + p.start, p.length);
    } else {
        // Each byte becomes one UTF-16 unit, since narrow pieces hold only characters below 256.
        text.resize(p.length);
        std::transform(c.bytes.begin() + p.start, c.bytes.begin() + p.start + p.length,
                       text.begin(), [](uchar ch) { return QChar(char16_t(ch)); });
    }
    Entry out{c.facts[slot], m_keys.account(c.facts[slot].account), c.ids[slot], text};
    // Keys follow the order in which accounts were met, so two indexes of one book compare equal
    // only with the key zeroed; the account id beside it carries the same fact.
    out.facts.account = 0;
    return out;
}

qsizetype RegisterIndex::entryCount() const {
    // Counts every filled slot, dead ones included, so after replacements and removals it exceeds
    // size().
    qsizetype count = 0;
    for (const Chunk& c : m_chunks)
        count += c.size();
    return count;
}
