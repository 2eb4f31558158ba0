#pragma once

#include "book/decimal.h"
#include "book/records.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The category proposed for a payee: what the user filed the same payee
// under before, else the first keyword found in it, else the sign of the
// amount. Pure functions over their inputs; nothing here keeps state.
namespace AutoCategory {

// (keyword, category) in priority order: the first keyword found wins.
// Keywords are lower case and some carry blanks or punctuation that must
// match too ("meta " ends in a blank).
const QList<std::pair<QString, QString>>& rules();

// Payees are compared by their key: Unicode lower case (the same in every
// locale) in composed normal form, so that canonically equivalent texts are
// equal.
//
// Walks the history in the order given (the book's newest-first order makes
// the newest transaction of a payee decide). Costs one comparison per
// transaction up to the first match; bulk callers use Index.
QString guess(const QString& payee, const Decimal& amount, const QList<Transaction>& history);

// The same guess for many payees against one history: the history is read
// once, then each guess is a hash look-up plus the keyword rules. Keys in
// composed normal form are equal exactly when the walk's comparison holds,
// and only the first transaction of a key is kept, so it gives what guess()
// gives for the history it was built from.
class Index {
public:
    explicit Index(const QList<Transaction>& history);

    QString guess(const QString& payee, const Decimal& amount) const;

private:
    // An open-addressing table over keys kept end to end in one buffer: a
    // node and a string allocation per payee would cost more than the
    // guesses themselves in a book of 100,000 transactions.
    struct Slot {
        uint32_t hash = 0;
        uint32_t offset = 0; // into m_keys
        uint32_t length = 0;
        int32_t tx = -1; // into m_history; -1 marks a free slot
    };
    const Slot* find(std::u16string_view key, uint32_t hash) const;
    void grow();

    // key -> the first transaction with that key that is not a transfer
    // leg, in the order of the history. The history is shared (Qt's
    // implicit sharing), not copied, and holds the categories.
    QList<Transaction> m_history;
    std::vector<Slot> m_slots; // size a power of two, at most half full
    std::u16string m_keys;
    qsizetype m_count = 0;
};

} // namespace AutoCategory
