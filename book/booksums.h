#pragma once

#include "book/decimal.h"
#include "book/records.h"
#include "book/store.h"

#include <QHash>
#include <QList>
#include <QTimeZone>
#include <QUuid>

#include <optional>
#include <span>
#include <vector>

// Sums over the transactions of the store's book, kept with it so that the
// balances, the total and one calendar month's money in and out cost a
// look-up per account or month instead of a walk over every transaction:
// made the first time they are asked for, then brought up to date at each
// change of the transactions from what the change did (a new amount added,
// one that left taken away).
//
// Each kept sum is the exact sum of its amounts, the same to the last digit
// as adding them one by one in book order (a Decimal drops trailing zeros,
// so equal values are equal Decimals), because nothing is ever rounded:
// the sums stay answerable only while the magnitudes of every amount ever
// added or taken away (and of the openings) add up to what 38 digits hold
// at the finest scale among them, which bounds every partial sum in any
// order. Past that (never with money as people hold it) or with an invalid
// amount, ready() says no and the store walks the book as it did before.
//
// The months are the calendar months of the zone they were reckoned in; a
// change of zone makes them again, and so does a change of the transactions
// followed while the zone differs from theirs.
//
// Beside the sums it keeps how many transactions from the start are newest
// first, so that sorting after an add looks only at what may be out of
// order rather than comparing every date of the book.
class BookSums {
public:
    // What one calendar month holds.
    struct Month {
        Decimal income;   // amounts above zero, transfers left out
        Decimal spending; // amounts below zero turned positive, transfers left out
        // Transactions of each account dated in the month, transfers too.
        QHash<QUuid, qint64> counts;
    };

    // Whether the store answers from kept sums (the default); off, each of
    // its queries walks the book. Off only to measure the gain and to test
    // that both give the same.
    static void use(bool on);
    static bool inUse();

    // After a change of the transactions: `now` is the list as it stands,
    // `gone` what the change took out of it (the record replaced, the ones
    // removed). Made sums follow it; others wait for ready().
    void follow(const QList<Transaction>& now, const TransactionsChange& change,
                std::span<const Transaction> gone);

    // Makes the sums from the book when they are not made, or were made in
    // another zone; whether they answer exactly for it.
    bool ready(const Book& book);

    // How many transactions from the start of the list, as it stands, are
    // newest first; made with the sums when they are not made. Any answer
    // is true whether the sums answer or not.
    qsizetype inOrder(const Book& book);

    // The sum of the amounts of the account's transactions.
    Decimal amounts(const QUuid& account) const { return m_accounts.value(account); }
    // The month's sums when the range is one calendar month as
    // Cal::monthRange() gives it (empty ones when nothing fell in it);
    // none for any other range.
    std::optional<Month> month(const DateRange& range) const;

private:
    // The bound on every sum: the magnitudes added up as whole numbers of
    // the finest scale seen (10^-scale).
    struct Bound {
        unsigned __int128 weight = 0;
        int scale = 0;
        bool broken = false;
        void add(const Decimal& amount);
    };
    // A calendar month as milliseconds since the epoch, both ends in it.
    struct Span {
        qint64 start = 0;
        qint64 end = 0;
    };

    void make(const QList<Transaction>& transactions);
    // Forgets the sums; the next question makes them again.
    void drop();
    void add(const Transaction& t, int sign);
    // The month the date lies in (its first millisecond); none for an
    // invalid date or one between two months' ranges.
    std::optional<qint64> monthOf(const QDateTime& date);

    bool m_made = false;
    QTimeZone m_zone;
    qsizetype m_inOrder = 0;
    Bound m_bound;
    QHash<QUuid, Decimal> m_accounts;
    QHash<qint64, Month> m_months;
    // The months met so far, by start.
    std::vector<Span> m_spans;
};
