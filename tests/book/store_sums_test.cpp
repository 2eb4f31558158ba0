// The sums kept with the book answer every balance and month total exactly
// as a walk over the transactions does, through any sequence of changes,
// and step aside where they could not be exact.
#include "book/booksums.h"
#include "tests/book/store_fixture.h"

#include <QRandomGenerator>

#include <sstream>

using namespace storetest;

namespace {

using Kind = TransactionsChange::Kind;

// Keeps the sums in use, or not, for as long as it lives.
class SumsInUse {
public:
    explicit SumsInUse(bool on) : m_was(BookSums::inUse()) { BookSums::use(on); }
    ~SumsInUse() { BookSums::use(m_was); }

private:
    bool m_was;
};

// A generator of the records the sums must get right: amounts of several
// scales, both signs and zero, transfers, dates on the edges of months (the
// first and last millisecond), a few with no date, accounts the book lacks.
class Records {
public:
    explicit Records(std::vector<QUuid> accounts) : m_accounts(std::move(accounts)) {}

    Transaction next() {
        Transaction t;
        t.id = QUuid::createUuid();
        t.accountID = m_accounts[size_t(m_random.bounded(int(m_accounts.size())))];
        t.amount = Decimal::fromParts(
            m_random.bounded(10) == 0 ? 0 : m_random.bounded(-50000, 50001), m_random.bounded(4));
        t.kind = m_random.bounded(5) == 0 ? TxKind::transfer
                 : t.amount.sign() > 0    ? TxKind::deposit
                                          : TxKind::expense;
        const QDateTime day = newYorkTime(2026, 1 + m_random.bounded(8), 1 + m_random.bounded(28),
                                          m_random.bounded(24));
        const auto [first, last] = Cal::monthRange(day);
        switch (m_random.bounded(8)) {
        case 0:
            t.date = first;
            break;
        case 1:
            t.date = last;
            break;
        case 2:
            if (m_random.bounded(4) == 0) break; // no date
            [[fallthrough]];
        default:
            t.date = day;
        }
        return t;
    }

    int bounded(int n) { return m_random.bounded(n); }

private:
    std::vector<QUuid> m_accounts;
    QRandomGenerator m_random{29};
};

// What a walk over the list gives, in book order.
Decimal walkedAmounts(const QList<Transaction>& all, const QUuid& account) {
    Decimal sum;
    for (const Transaction& t : all)
        if (t.accountID == account) sum += t.amount;
    return sum;
}

BookSums::Month walkedMonth(const QList<Transaction>& all, const QDateTime& start,
                            const QDateTime& end) {
    BookSums::Month month;
    for (const Transaction& t : all) {
        if (!t.date.isValid() || t.date < start || end < t.date) continue;
        ++month.counts[t.accountID];
        if (t.kind == TxKind::transfer) continue;
        if (t.amount.sign() > 0) month.income += t.amount;
        if (t.amount.sign() < 0) month.spending -= t.amount;
    }
    return month;
}

std::string describe(const BookSums::Month& month, const std::vector<QUuid>& accounts) {
    std::ostringstream out;
    out << "income " << month.income.toString() << " spending " << month.spending.toString();
    for (const QUuid& a : accounts)
        out << " count " << month.counts.value(a);
    return out.str();
}

// How many records from the start are newest first.
qsizetype newestFirstFrom(const QList<Transaction>& all) {
    const auto newer = [](const Transaction& a, const Transaction& b) { return a.date > b.date; };
    return std::is_sorted_until(all.begin(), all.end(), newer) - all.begin();
}

// New York, Berlin and the far side of the date line: their months start
// hours apart, so a date near an edge falls in another month in each.
const QList<QTimeZone>& threeZones() {
    static const QList<QTimeZone> zones{newYorkZone(), berlinZone(),
                                        QTimeZone("Pacific/Kiritimati")};
    return zones;
}

class Sums : public StoreTest {};

} // namespace

// The sums followed through appends, replacements (amount, account, date
// or kind changed), removals and sorts, some of them made in another zone,
// against a walk after each step, for every account and month, then again
// in another zone; and the count kept in order never more than are, and
// enough for a sort to start from.
TEST_F(Sums, FollowEveryChangeAsAWalkWouldSumIt) {
    const std::vector<QUuid> accounts{QUuid::createUuid(), QUuid::createUuid(),
                                      QUuid::createUuid()};
    Records records(accounts);
    Book book;
    BookSums sums;
    ASSERT_TRUE(sums.ready(book));

    const auto check = [&](int step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(sums.ready(book));
        for (const QUuid& a : accounts)
            EXPECT_EQ(sums.amounts(a).toString(), walkedAmounts(book.transactions, a).toString());
        for (int m = 0; m < 10; ++m) {
            const auto [start, end] =
                Cal::monthRange(Cal::addMonths(newYorkTime(2025, 12, 15, 12), m));
            const std::optional<BookSums::Month> kept = sums.month(DateRange{start, end});
            ASSERT_TRUE(kept.has_value());
            EXPECT_EQ(describe(*kept, accounts),
                      describe(walkedMonth(book.transactions, start, end), accounts))
                << "month " << m;
        }
    };

    QList<Transaction>& all = book.transactions;
    QRandomGenerator moves{17};
    for (int step = 0; step < 300; ++step) {
        // The change comes in any of the three zones; the check asks in New
        // York.
        clock.setZone(threeZones()[moves.bounded(3)]);
        switch (all.isEmpty() ? 0 : records.bounded(4)) {
        case 0: {
            const qsizetype first = all.size();
            for (int i = 1 + records.bounded(4); i > 0; --i)
                all.append(records.next());
            sums.follow(all, TransactionsChange{.kind = Kind::appended, .first = first}, {});
            break;
        }
        case 1: {
            const qsizetype at = records.bounded(int(all.size()));
            Transaction next = records.next();
            next.id = all[at].id;
            const Transaction gone = std::exchange(all[at], next);
            sums.follow(all, TransactionsChange{.kind = Kind::replaced, .first = at}, {&gone, 1});
            break;
        }
        case 2: {
            TransactionsChange change{.kind = Kind::removed};
            std::vector<Transaction> gone;
            for (qsizetype i = 0; i < all.size(); ++i) {
                if (records.bounded(int(all.size())) >= 2) continue;
                change.positions.push_back(i);
                gone.push_back(all[i]);
            }
            for (auto it = change.positions.crbegin(); it != change.positions.crend(); ++it)
                all.remove(*it);
            sums.follow(all, change, gone);
            break;
        }
        default:
            sums.follow(all, SortOrder::newestFirst(all, sums.inOrder(book)), {});
            EXPECT_EQ(newestFirstFrom(all), all.size());
        }
        clock.setZone(newYorkZone());
        check(step);
        // Never more than are in order.
        EXPECT_LE(sums.inOrder(book), newestFirstFrom(all));
    }
    ASSERT_GT(all.size(), 20);

    // Months reckoned in Berlin start six hours before New York's.
    FixedClock berlin{berlinTime(2026, 5, 10, 10), berlinZone()};
    ScopedClock inBerlin{berlin};
    ASSERT_TRUE(sums.ready(book));
    for (int m = 0; m < 10; ++m) {
        const auto [start, end] = Cal::monthRange(Cal::addMonths(berlinTime(2025, 12, 15, 12), m));
        EXPECT_EQ(describe(*sums.month(DateRange{start, end}), accounts),
                  describe(walkedMonth(book.transactions, start, end), accounts))
            << "Berlin month " << m;
    }
}

// Only a whole calendar month is answered from the sums; any other range
// is left to the walk.
TEST_F(Sums, AnswerOnlyForWholeCalendarMonths) {
    Book book;
    BookSums sums;
    ASSERT_TRUE(sums.ready(book));
    const auto [start, end] = Cal::monthRange(newYorkTime(2026, 5, 10, 12));
    EXPECT_TRUE(sums.month(DateRange{start, end}).has_value());
    EXPECT_FALSE(sums.month(DateRange{start, end.addMSecs(-1)}).has_value());
    EXPECT_FALSE(sums.month(DateRange{start.addMSecs(1), end}).has_value());
    EXPECT_FALSE(sums.month(DateRange{start, Cal::addMonths(end, 1)}).has_value());
    EXPECT_FALSE(sums.month(DateRange{}).has_value());
}

// Where some order of adding could leave 38 digits, or an amount is
// invalid, the sums do not answer, and the store's walk does.
TEST_F(Sums, StepAsideWhenASumCouldLeaveThirtyEightDigits) {
    const QUuid account = QUuid::createUuid();
    const Decimal big = "30000000000000000000000000000000000000"_dec; // 38 digits
    ASSERT_TRUE(big.isValid());
    const struct {
        const char* name;
        std::vector<Decimal> amounts;
        Decimal opening;
        bool answers;
    } cases[] = {
        {"ordinary money", {"12.34"_dec, "-0.001"_dec}, "100"_dec, true},
        {"large, with room", {big, -big}, Decimal(), true},
        {"magnitudes past 38 digits, though they cancel", {big, -big, big, -big}, Decimal(), false},
        {"the opening counts", {big, -big}, big + big, false},
        {"fine scale shrinks the room", {big, "0.01"_dec}, Decimal(), false},
        {"an invalid amount", {"1"_dec, Decimal::invalid()}, Decimal(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Book book;
        book.accounts = {Account{.id = account, .opening = c.opening}};
        for (const Decimal& amount : c.amounts)
            book.transactions.append(Transaction{
                .date = newYorkTime(2026, 5, 1, 12), .accountID = account, .amount = amount});
        BookSums sums;
        EXPECT_EQ(sums.ready(book), c.answers);
    }
}

// Through the store: every query gives the same with the kept sums as
// with the walk, after each kind of change the store makes, made and asked
// in zones that change between them, and what the store sorts ends in
// order.
TEST_F(Sums, TheStoreAnswersAsItsWalkDoes) {
    auto store = open();
    const QUuid checking = store->book().accounts[0].id;
    const QUuid savings = store->book().accounts[1].id;
    Records records({checking, savings, QUuid::createUuid()});

    const auto answers = [&](bool kept) {
        const SumsInUse use(kept);
        std::ostringstream out;
        for (const Account& a : store->book().accounts)
            out << "balance " << store->balance(a).toString() << "\n";
        out << "total " << store->totalBalance().toString() << "\n";
        for (int back = -3; back <= 6; ++back) {
            const DateRange month = store->monthRange(Cal::addMonths(Cal::now(), -back));
            out << "in " << store->income(month).toString() << " out "
                << store->spending(month).toString() << "\n";
            for (const AccountTotals& t : store->accountTotals(month))
                out << "  " << t.balance.toString() << " " << t.count << "\n";
        }
        for (const MonthTotals& m : store->monthly(8))
            out << "month " << m.income.toString() << " " << m.spending.toString() << "\n";
        return out.str();
    };

    // What the store sorts ends newest first, though the sort started from
    // the count kept in order.
    const auto expectNewestFirst = [&] {
        EXPECT_EQ(newestFirstFrom(store->book().transactions), store->book().transactions.size());
    };
    const auto someStored = [&] {
        const QList<Transaction>& all = store->book().transactions;
        return all[records.bounded(int(all.size()))];
    };
    QRandomGenerator moves{23};
    for (int step = 0; step < 120; ++step) {
        SCOPED_TRACE(step);
        clock.setZone(threeZones()[moves.bounded(3)]);
        const bool any = !store->book().transactions.isEmpty();
        switch (any ? records.bounded(7) : 0) {
        case 0:
            store->add(records.next());
            expectNewestFirst();
            break;
        case 1: {
            Transaction t = someStored();
            const Transaction other = records.next();
            t.amount = other.amount;
            t.date = other.date;
            t.accountID = other.accountID;
            store->update(t);
            break;
        }
        case 2:
            store->deleteTransaction(someStored());
            break;
        case 3:
            store->transfer(checking, savings, Decimal::fromParts(records.bounded(9999), 2),
                            records.next().date, {});
            expectNewestFirst();
            break;
        case 4: {
            QList<Transaction> lines;
            for (int i = records.bounded(5); i > 0; --i)
                lines.append(records.next());
            store->importTransactions(lines);
            expectNewestFirst();
            break;
        }
        case 5: {
            Book book = store->book();
            book.transactions.removeFirst();
            store->setBook(book);
            break;
        }
        default: {
            Account account = store->book().accounts[records.bounded(2)];
            account.opening = Decimal::fromParts(records.bounded(100000), records.bounded(3));
            account.archived = records.bounded(3) == 0;
            store->saveAccount(account);
        }
        }
        // Often the zone of the last questions, with the sums made in it.
        clock.setZone(threeZones()[moves.bounded(3)]);
        ASSERT_EQ(answers(true), answers(false));
    }
    EXPECT_GT(store->book().transactions.size(), 30);
}

// A move across the date line and home again, with an expense added while
// away and no question asked in between: at home it counts in its month,
// as the walk counts it.
TEST_F(Sums, AChangeMadeInAnotherZoneCountsInItsMonthAtHome) {
    clock.setZone(berlinZone());
    auto store = open();
    const Account account = store->book().accounts[0];
    const DateRange may = store->monthRange(utcTime(2030, 5, 15, 12));
    // The sums are made in Berlin.
    ASSERT_EQ(store->spending(may), Decimal());

    clock.setZone(QTimeZone("Pacific/Kiritimati"));
    store->add(Transaction{.date = utcTime(2030, 5, 3, 12),
                           .accountID = account.id,
                           .amount = "-25"_dec,
                           .payee = QStringLiteral("Corner shop"),
                           .category = QStringLiteral("Groceries")});
    clock.setZone(berlinZone());

    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept sums" : "walk");
        const SumsInUse use(kept);
        EXPECT_EQ(store->spending(may), "25"_dec);
        const QList<AccountTotals> totals = store->accountTotals(may);
        ASSERT_FALSE(totals.isEmpty());
        EXPECT_EQ(totals[0].id, account.id);
        EXPECT_EQ(totals[0].count, 1);
        EXPECT_EQ(totals[0].balance, "-25"_dec);
    }
}
