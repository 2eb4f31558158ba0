#pragma once

#include "book/store.h"
#include "screens/textsearch.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <mutex>
#include <optional>
#include <vector>

// What the Transactions screen reads of each transaction of the store's
// book: the few facts its filters and sums look at, the id, and the
// lower-cased payee, category and note its search looks through, side by
// side so that a pass over a million transactions reads a few bytes of
// each rather than the whole record.
//
// Kept with the store, one for its whole life: made the first time a
// screen asks for it, then brought up to date at each change of the
// transactions from what the store says the change did (an add is one new
// entry and a reordering of small numbers), so that neither a change nor
// opening the screen again goes through the whole book.
//
// Entries are kept in the order they were made, and the book's positions
// map onto them. A transaction replaced gets a new entry; the old one
// stays behind, dead, until the dead outnumber the living, when the next
// request makes everything afresh.
class RegisterIndex final : public QObject {
    Q_OBJECT

public:
    struct Facts {
        // The amount in hundredths, when it is a whole number of them that
        // fits (`exact`); the sums then add these instead of decimals.
        qint64 cents = 0;
        // The date in milliseconds since the epoch (when `dated`).
        qint64 msecs = 0;
        // The account, as accountKey() gives it for the account's id.
        qint32 account = 0;
        qint8 sign = 0;
        bool exact = false;
        bool dated = false;

        bool operator==(const Facts&) const = default;
    };

    // The store's own, made the first time it is asked for (a child of the
    // store, gone with it).
    static RegisterIndex& of(Store& store);

    // One that follows the store's changes like the store's own (for tests,
    // which compare the store's own with one made afresh).
    explicit RegisterIndex(Store& store, QObject* parent = nullptr);

    // Makes it when it is not made: the first time, and after a change it
    // does not follow (a whole new book) or once the dead entries
    // outnumber the living. The accessors below need it made.
    void make();
    bool isMade() const { return m_made; }

    // A first make fills its chunks of entries on worker threads beside
    // the calling one (which waits for them); off, the calling thread fills
    // them all, with the same result. On by default; off only to measure
    // what the workers gain.
    static void useWorkers(bool on);

    // As many as the book has transactions.
    qsizetype size() const { return qsizetype(m_entryAt.size()); }
    struct At {
        const Facts& facts;
        const QUuid& id;
    };
    At at(qsizetype position) const {
        const qint32 e = m_entryAt[size_t(position)];
        const Chunk& c = chunkOf(e);
        return {c.facts[slotOf(e)], c.ids[slotOf(e)]};
    }
    const Facts& facts(qsizetype position) const { return at(position).facts; }
    const QUuid& id(qsizetype position) const { return at(position).id; }
    // What Facts::account holds for the account's id; none when neither the
    // book's accounts nor any transaction has it.
    std::optional<qint32> accountKey(const QUuid& account) const;

    // The positions, ascending, of the transactions whose lower-cased
    // payee, category or note holds `lowered`, into `out` (none for an
    // empty text): among `among` (ascending, not `out`) when given, else
    // among all.
    void holding(const QString& lowered, const std::vector<qsizetype>* among,
                 std::vector<qsizetype>& out) const;

    // One transaction's entry, for tests: its facts (with the account's key
    // left at 0, since keys go by the order the accounts came in, and the
    // account's id beside them), its id, and its three lower-cased texts
    // each followed by a NUL.
    struct Entry {
        Facts facts;
        QUuid account;
        QUuid id;
        QString text;
        bool operator==(const Entry&) const = default;
    };
    Entry entryAt(qsizetype position) const;
    // Whether the transaction's texts are kept two bytes a character (a
    // character lower-cased is past 255).
    bool wideAt(qsizetype position) const {
        const qint32 e = m_entryAt[size_t(position)];
        return chunkOf(e).pieces[slotOf(e)].wide;
    }
    // How many entries there are, dead ones included.
    qsizetype entryCount() const;

private:
    // Where an entry's three texts lie in its chunk, one after the other
    // and each followed by a NUL: in `bytes`, one byte a character, when
    // every character lower-cased is below 256, as in nearly every
    // transaction, else in `wide`.
    struct Piece {
        qsizetype start = 0;
        quint32 length = 0;
        bool wide = false;
    };
    // Entries in runs of a fixed length, each run with its own texts, so
    // that a first make fills them side by side. An entry's number is its
    // chunk's, then its place in it.
    static constexpr int kChunkBits = 12;
    static constexpr qint32 kChunkSize = qint32(1) << kChunkBits;
    struct Chunk {
        std::vector<Facts> facts;
        std::vector<QUuid> ids;
        std::vector<Piece> pieces;
        std::vector<TextSearch::Signature> signatures;
        std::vector<uchar> bytes;
        std::vector<char16_t> wide;
        qint32 size() const { return qint32(ids.size()); }
    };
    const Chunk& chunkOf(qint32 entry) const { return m_chunks[size_t(entry >> kChunkBits)]; }
    static size_t slotOf(qint32 entry) { return size_t(entry & (kChunkSize - 1)); }

    // Account keys: the book's accounts get theirs before a make, and the
    // workers only read those; an account no longer in the book is given
    // one under the lock.
    class AccountKeys {
    public:
        void reset(const QList<Account>& accounts);
        qint32 key(const QUuid& account);
        std::optional<qint32> find(const QUuid& account) const;
        QUuid account(qint32 key) const;

    private:
        QHash<QUuid, qint32> m_known;
        QHash<QUuid, qint32> m_more;
        std::vector<QUuid> m_accounts;
        mutable std::mutex m_lock;
    };

    void follow(const TransactionsChange& change);
    void forget();
    void fill(Chunk& chunk, const Transaction& t);
    // A new entry for the transaction, at no position yet; -1 when there
    // can be no more.
    qint32 newEntry(const Transaction& t);

    QPointer<Store> m_store;
    bool m_made = false;
    std::vector<Chunk> m_chunks;
    // The entry of each book position.
    std::vector<qint32> m_entryAt;
    // Entries no position maps onto any more.
    qsizetype m_dead = 0;
    AccountKeys m_keys;
};
