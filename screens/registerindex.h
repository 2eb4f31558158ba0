#pragma once

#include "book/store.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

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

    // As many as the book has transactions.
    qsizetype size() const { return qsizetype(m_entryAt.size()); }
    const Facts& facts(qsizetype position) const { return m_facts[entry(position)]; }
    const QUuid& id(qsizetype position) const { return m_ids[entry(position)]; }
    // What Facts::account holds for the account's id; none when no
    // transaction has it.
    std::optional<qint32> accountKey(const QUuid& account) const;

    // The positions, ascending, of the transactions whose lower-cased
    // payee, category or note holds `lowered` (not empty): among `among`
    // (ascending) when given, else among all.
    std::vector<qsizetype> holding(const QString& lowered,
                                   const std::vector<qsizetype>* among = nullptr) const;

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
    // Whether the search text holds one byte a character.
    bool oneByteText() const { return m_latin1; }
    // How many entries are there, dead ones included.
    qsizetype entryCount() const { return qsizetype(m_ids.size()); }

private:
    void follow(const TransactionsChange& change);
    void forget();
    bool append(const Transaction& t);
    qint32 makeEntry(const Transaction& t);
    void appendText(const QString& field);
    void widen();
    void bury(qint32 entry);
    void placeFrom(qsizetype position);
    size_t entry(qsizetype position) const { return size_t(m_entryAt[size_t(position)]); }
    qsizetype textSize() const {
        return m_latin1 ? qsizetype(m_bytes.size()) : qsizetype(m_wide.size());
    }

    QPointer<Store> m_store;
    bool m_made = false;

    // Per entry, in the order they were made.
    std::vector<Facts> m_facts;
    std::vector<QUuid> m_ids;
    // Where each entry's texts start in the search text; one more for the
    // end.
    std::vector<qsizetype> m_start;
    // The book position of each entry, -1 for a dead one.
    std::vector<qint32> m_positionOf;
    qsizetype m_dead = 0;

    // The entry of each book position.
    std::vector<qint32> m_entryAt;

    // The search text: one byte a character while every character
    // lower-cased is below 256, as in almost every book, and two from the
    // first that is not.
    std::vector<uchar> m_bytes;
    std::vector<char16_t> m_wide;
    bool m_latin1 = true;

    std::vector<QUuid> m_accounts;
    QHash<QUuid, qint32> m_accountKeys;
};
