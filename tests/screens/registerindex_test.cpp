// The register's index kept with the store: after every kind of change of
// the transactions it must hold what one made afresh from the book holds,
// and both what the plain definition gives, in one-byte and in wide search
// texts, without being made again.
#include "tests/screens/screens_fixture.h"

#include "screens/register.h"
#include "screens/registerindex.h"

#include <QRandomGenerator>

#include <functional>

using namespace screenstest;

inline void PrintTo(const RegisterIndex::Entry& e, std::ostream* out) {
    QString text = e.text;
    text.replace(QChar(0), QLatin1Char('|'));
    *out << e.id.toString().toStdString() << " \"" << text.toStdString() << "\" cents "
         << e.facts.cents << " msecs " << e.facts.msecs;
}

namespace {

const QStringList kLatin{"Gro", "cer", "ies", "CAF", "é",    "É",
                         "e",   " ",   "  ",  "x",   "rent", "\u212A"};
const QStringList kWide{"Ł", "ódź", "☕", "ŁÓDŹ", "ç"};
// "," shares a signature bit with "é", "ó" with "ź".
const QStringList kQueries{
    ",", "ó",   "ź",   "g", "gr",   "gro",      "é",    "café",
    " ", "  ",  "e e", "ł", "ódź",  "☕",        "xx",   "ies ",
    "ç", "zzz", "k",   "x", "rent", "transfer", "from", QStringLiteral("e") + QChar(0)};

// The entry a transaction must have, from the plain definition; the
// amount in hundredths is checked on its own.
RegisterIndex::Entry expectedEntry(const Transaction& t, const RegisterIndex::Facts& facts) {
    RegisterIndex::Entry e;
    e.id = t.id;
    e.account = t.accountID;
    e.text = t.payee.toLower() + QChar(0) + t.category.toLower() + QChar(0) + t.note.toLower() +
             QChar(0);
    e.facts.sign = qint8(t.amount.sign());
    e.facts.dated = t.date.isValid();
    e.facts.msecs = t.date.isValid() ? t.date.toMSecsSinceEpoch() : 0;
    e.facts.exact = facts.exact;
    e.facts.cents = facts.cents;
    return e;
}

class Kept : public ScreensTest {
protected:
    RegisterIndex& kept() { return RegisterIndex::of(*store); }

    // The kept index against one made afresh and against the plain
    // definition, entry by entry and query by query.
    void expectAsFresh() {
        kept().make();
        RegisterIndex fresh(*store);
        fresh.make();
        const QList<Transaction>& all = store->book().transactions;
        ASSERT_EQ(kept().size(), all.size());
        ASSERT_EQ(fresh.size(), all.size());
        for (qsizetype p = 0; p < all.size(); ++p) {
            SCOPED_TRACE(p);
            ASSERT_EQ(kept().entryAt(p), fresh.entryAt(p));
            const RegisterIndex::Entry entry = kept().entryAt(p);
            ASSERT_EQ(entry, expectedEntry(all[p], entry.facts));
            ASSERT_EQ(entry.facts.exact, all[p].amount.scale() <= 2);
            if (entry.facts.exact) {
                ASSERT_EQ(Decimal::fromParts(entry.facts.cents, 2), all[p].amount);
            }
            ASSERT_EQ(kept().facts(p).account, kept().accountKey(all[p].accountID));
            ASSERT_EQ(kept().wideAt(p), std::any_of(entry.text.cbegin(), entry.text.cend(),
                                                    [](QChar c) { return c.unicode() > 255; }));
        }
        std::vector<qsizetype> everyOther;
        for (qsizetype p = 1; p < all.size(); p += 2)
            everyOther.push_back(p);
        for (const QString& query : kQueries) {
            SCOPED_TRACE(query.toStdString());
            const QString lowered = query.toLower();
            std::vector<qsizetype> expected, expectedAmong;
            for (qsizetype p = 0; p < all.size(); ++p) {
                const Transaction& t = all[p];
                if (!t.payee.toLower().contains(lowered) &&
                    !t.category.toLower().contains(lowered) && !t.note.toLower().contains(lowered))
                    continue;
                expected.push_back(p);
                if (p % 2 == 1) expectedAmong.push_back(p);
            }
            std::vector<qsizetype> found;
            kept().holding(lowered, nullptr, found);
            EXPECT_EQ(found, expected);
            fresh.holding(lowered, nullptr, found);
            EXPECT_EQ(found, expected);
            kept().holding(lowered, &everyOther, found);
            EXPECT_EQ(found, expectedAmong);
        }
    }

    // A change the index must follow without being made again.
    void expectFollowed(const std::function<void()>& change) {
        kept().make();
        change();
        EXPECT_TRUE(kept().isMade());
        expectAsFresh();
    }

    QString text(QRandomGenerator& random, bool wide) {
        QString out;
        const int parts = random.bounded(5);
        for (int i = 0; i < parts; ++i) {
            const QStringList& from = wide && random.bounded(4) == 0 ? kWide : kLatin;
            out += from[random.bounded(from.size())];
        }
        return out;
    }

    Transaction randomTx(QRandomGenerator& random, bool wide) {
        static const Decimal amounts[] = {"-12.5"_dec, "3"_dec,     "-0.005"_dec, "1.001"_dec,
                                          "0"_dec,     "-7.25"_dec, "100"_dec};
        Transaction t = tx("", amounts[random.bounded(7)],
                           newYorkTime(2026, 3, 1 + random.bounded(6), 9 + random.bounded(2)),
                           TxKind::expense, random.bounded(2));
        t.payee = text(random, wide);
        t.category = text(random, wide);
        t.note = text(random, wide);
        return t;
    }

    void fill(QRandomGenerator& random, int count, bool wide) {
        Book book = store->book();
        book.transactions.clear();
        for (int i = 0; i < count; ++i)
            book.transactions.append(randomTx(random, wide));
        SortOrder::newestFirst(book.transactions);
        store->setBook(book);
    }
};

} // namespace

// Each kind of change on a small book, once with one-byte texts and once
// with a character past 255 already in the book.
TEST_F(Kept, FollowsEveryKindOfChange) {
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "one byte");
        QRandomGenerator random(wide ? 5 : 4);
        fill(random, 12, wide);
        if (wide) {
            Transaction t = randomTx(random, false);
            t.note = QStringLiteral("☕");
            store->add(t);
        }
        expectAsFresh();
        const auto stored = [this](int p) { return store->book().transactions[p]; };

        // Adds: newest, oldest, and at an instant two others have.
        expectFollowed([&] { store->add(tx("Newest", "-1"_dec, newYorkTime(2026, 3, 20, 12))); });
        expectFollowed([&] { store->add(tx("Oldest", "-1"_dec, newYorkTime(2026, 1, 1, 12))); });
        expectFollowed([&] { store->add(tx("Tie", "2"_dec, stored(4).date, TxKind::deposit)); });
        // Updates: the texts, a mark, and a date that leaves the list out
        // of order until the next add sorts it.
        expectFollowed([&] {
            Transaction t = stored(3);
            t.payee = QStringLiteral("Renamed café");
            t.amount = "-3.333"_dec;
            store->update(t);
        });
        expectFollowed([&] {
            Transaction t = stored(5);
            t.cleared = !t.cleared;
            store->update(t);
        });
        expectFollowed([&] {
            Transaction t = stored(9);
            t.date = newYorkTime(2026, 3, 30, 12);
            store->update(t);
        });
        expectFollowed([&] { store->add(tx("Sorts it", "-1"_dec, newYorkTime(2026, 3, 3, 12))); });
        // Transfers, and deleting either leg takes both.
        for (const bool incoming : {false, true}) {
            expectFollowed([&] {
                store->transfer(accounts()[0].id, accounts()[1].id, "40"_dec,
                                newYorkTime(2026, 3, 4, 12), QStringLiteral("Move"));
            });
            const auto leg = std::find_if(
                store->book().transactions.cbegin(), store->book().transactions.cend(),
                [&](const Transaction& t) {
                    return t.kind == TxKind::transfer && (t.amount.sign() > 0) == incoming;
                });
            ASSERT_NE(leg, store->book().transactions.cend());
            const Transaction legCopy = *leg;
            expectFollowed([&] { store->deleteTransaction(legCopy); });
        }
        expectFollowed([&] { store->deleteTransaction(stored(0)); });
        expectFollowed(
            [&] { store->deleteTransaction(stored(store->book().transactions.size() - 1)); });
        expectFollowed([&] {
            store->deleteTransaction(tx("Never stored", "-1"_dec, newYorkTime(2026, 3, 1, 12)));
        });
        // Imports: none, and lines out of order with ties among them.
        expectFollowed([&] { store->importTransactions({}); });
        expectFollowed([&] {
            store->importTransactions({tx("A", "-1"_dec, newYorkTime(2026, 3, 4, 12)),
                                       tx("B", "-1"_dec, newYorkTime(2026, 2, 1, 12)),
                                       tx("C", "-1"_dec, newYorkTime(2026, 3, 4, 12)),
                                       tx("D", "5"_dec, newYorkTime(2026, 3, 25, 12))});
        });
        // A change that undoes the one before.
        expectFollowed([&] {
            const Transaction t = stored(2);
            Transaction changed = t;
            changed.payee = QStringLiteral("Ł for a while");
            store->update(changed);
            store->update(t);
        });
        expectFollowed([&] {
            const Transaction t = tx("Back out", "-8"_dec, newYorkTime(2026, 3, 5, 12));
            store->add(t);
            store->deleteTransaction(t);
        });
        // Other parts of the book: the transactions stay as they are.
        expectFollowed([&] { store->saveAccount(Account{.name = QStringLiteral("New")}); });
    }
}

// Only the transactions with a character past 255 (lower-cased) keep
// their texts two bytes a character, as they come and go; every search
// finds them and the others alike.
TEST_F(Kept, OnlyTextsPastLatin1AreKeptWide) {
    QRandomGenerator random(9);
    fill(random, 20, false);
    const auto wideCount = [this] {
        int count = 0;
        for (qsizetype p = 0; p < kept().size(); ++p)
            count += kept().wideAt(p) ? 1 : 0;
        return count;
    };
    expectAsFresh();
    EXPECT_EQ(wideCount(), 0);
    const Transaction lodz = tx("Łódź bakery", "-4"_dec, newYorkTime(2026, 3, 2, 12));
    expectFollowed([&] { store->add(lodz); });
    EXPECT_EQ(wideCount(), 1);
    const Transaction other = store->book().transactions[7];
    expectFollowed([&] {
        Transaction changed = other;
        changed.category = QStringLiteral("☕");
        store->update(changed);
    });
    EXPECT_EQ(wideCount(), 2);
    expectFollowed([&] { store->update(other); });
    expectFollowed([&] { store->deleteTransaction(lodz); });
    EXPECT_EQ(wideCount(), 0);
}

// A whole new book is made afresh on the next request; a book that changes
// elsewhere keeps the index as it is.
TEST_F(Kept, ANewBookIsMadeAfresh) {
    QRandomGenerator random(13);
    fill(random, 10, false);
    expectAsFresh();
    const qsizetype entries = kept().entryCount();
    store->saveBill(Bill{.name = QStringLiteral("Rent")});
    EXPECT_TRUE(kept().isMade());
    EXPECT_EQ(kept().entryCount(), entries);
    fill(random, 7, true);
    EXPECT_FALSE(kept().isMade());
    expectAsFresh();
    store->setBook(Book{});
    expectAsFresh();
}

// Random sequences of every change, some undoing others, in books of each
// kind of text.
TEST_F(Kept, RandomChangesKeepItAsAFreshOne) {
    const struct {
        const char* name;
        quint32 seed;
        bool wideFromStart;
        int wideFromStep; // -1: never
    } cases[] = {{"one byte a character", 21, false, -1},
                 {"characters past 255", 22, true, 0},
                 {"characters past 255 from the 30th change", 23, false, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QRandomGenerator random(c.seed);
        fill(random, 120, c.wideFromStart);
        expectAsFresh();
        QList<Transaction> added;
        for (int step = 0; step < 60 && !HasFatalFailure(); ++step) {
            SCOPED_TRACE(step);
            const bool wide = c.wideFromStep >= 0 && step >= c.wideFromStep;
            const QList<Transaction>& all = store->book().transactions;
            const auto any = [&] { return all[random.bounded(int(all.size()))]; };
            switch (random.bounded(8)) {
            case 0:
                added.append(randomTx(random, wide));
                expectFollowed([&] { store->add(added.last()); });
                break;
            case 1:
                expectFollowed([&] {
                    Transaction t = randomTx(random, wide);
                    t.id = any().id;
                    store->update(t);
                });
                break;
            case 2:
                expectFollowed([&] {
                    Transaction t = any();
                    t.cleared = !t.cleared;
                    store->update(t);
                });
                break;
            case 3:
                expectFollowed([&] { store->deleteTransaction(any()); });
                break;
            case 4:
                // Undo the last add, when it is still there.
                if (!added.isEmpty())
                    expectFollowed([&] { store->deleteTransaction(added.takeLast()); });
                break;
            case 5:
                expectFollowed([&] {
                    store->transfer(accounts()[random.bounded(2)].id,
                                    accounts()[random.bounded(2)].id, "12.34"_dec,
                                    newYorkTime(2026, 3, 1 + random.bounded(6), 9),
                                    text(random, wide));
                });
                break;
            case 6:
                expectFollowed([&] {
                    QList<Transaction> lines;
                    for (int i = random.bounded(5); i > 0; --i)
                        lines.append(randomTx(random, wide));
                    store->importTransactions(lines);
                });
                break;
            default:
                expectFollowed([&] {
                    // A date moved out of order, then put back.
                    Transaction t = any();
                    const Transaction before = t;
                    t.date = newYorkTime(2025, 1, 1, 12);
                    store->update(t);
                    if (random.bounded(2)) store->update(before);
                });
            }
        }
    }
}

// Once the dead entries of replaced transactions outnumber the living, the
// next request makes it afresh, and small again.
TEST_F(Kept, ManyReplacementsMakeItAfresh) {
    QRandomGenerator random(31);
    fill(random, 3, false);
    expectAsFresh();
    for (int i = 0; i < 4; ++i) {
        Transaction t = store->book().transactions[i % 3];
        t.cleared = !t.cleared;
        store->update(t);
    }
    EXPECT_FALSE(kept().isMade());
    expectAsFresh();
    EXPECT_EQ(kept().entryCount(), 3);
}

// Opening the screen again uses the index the store keeps.
TEST_F(Kept, EveryScreenOpeningUsesTheSameIndex) {
    QRandomGenerator random(41);
    fill(random, 30, false);
    qsizetype entries = 0;
    {
        RegisterModel first;
        first.setStore(store.get());
        first.refresh();
        ASSERT_TRUE(kept().isMade());
        entries = kept().entryCount();
    }
    store->add(tx("While away", "-1"_dec, newYorkTime(2026, 3, 9, 12)));
    EXPECT_TRUE(kept().isMade());
    RegisterModel second;
    second.setStore(store.get());
    second.refresh();
    EXPECT_EQ(kept().entryCount(), entries + 1);
    EXPECT_EQ(second.count(), 31);
    EXPECT_EQ(second.rows().first().payee, "While away");
}

// The two speed-ups of the index against the plain way, which must give
// the same answers: a first make on worker threads against the calling
// thread alone (over a book of several chunks, with wide texts here and
// there), and searches answered with the texts' signatures against
// looking into every text.
TEST_F(Kept, WorkersAndSignaturesChangeNoAnswer) {
    QRandomGenerator random(51);
    Book book = store->book();
    for (int i = 0; i < 10'000; ++i)
        book.transactions.append(randomTx(random, i % 97 == 0));
    store->setBook(book);

    RegisterIndex::useWorkers(false);
    RegisterIndex alone(*store);
    alone.make();
    RegisterIndex::useWorkers(true);
    RegisterIndex helped(*store);
    helped.make();
    ASSERT_EQ(helped.size(), alone.size());
    for (qsizetype p = 0; p < alone.size(); ++p) {
        ASSERT_EQ(helped.entryAt(p), alone.entryAt(p)) << p;
        ASSERT_EQ(helped.facts(p).account, helped.accountKey(alone.entryAt(p).account));
    }

    std::vector<qsizetype> everyThird;
    for (qsizetype p = 0; p < alone.size(); p += 3)
        everyThird.push_back(p);
    for (const QString& query : kQueries) {
        SCOPED_TRACE(query.toStdString());
        std::vector<qsizetype> plain, plainAmong, signed_, signedAmong;
        TextSearch::useSignatures(false);
        alone.holding(query, nullptr, plain);
        alone.holding(query, &everyThird, plainAmong);
        TextSearch::useSignatures(true);
        alone.holding(query, nullptr, signed_);
        alone.holding(query, &everyThird, signedAmong);
        EXPECT_EQ(signed_, plain);
        EXPECT_EQ(signedAmong, plainAmong);
    }
}
