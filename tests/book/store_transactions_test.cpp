/*
 * Checks how the store changes its transactions and writes the money file: where add, import and
 * transfer place new records, how update and delete edit the list, and how many bookChanged
 * signals each step gives. The fixture starts each test from four stored checking transactions and
 * records the money file's payees at every later bookChanged, so a test can count the steps and
 * see what was on disk before each one. The last test checks that each SortOrder function is a
 * stable sort.
 */
#include "book/codec.h"
#include "tests/book/store_fixture.h"

#include <sys/stat.h>

using namespace storetest;

namespace {

// Gives 0 when stat fails. Comparing inodes before and after an operation shows whether the file
// was replaced by a new one, even when its bytes come out the same.
ino_t inodeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class StoreTransactions : public StoreTest {
protected:
    // The bookChanged handler is connected only after setBook, so the setup's own change is never
    // counted in fileAtEachChange.
    StoreTransactions() {
        store = open();
        checking = store->book().accounts[0];
        savings = store->book().accounts[1];
        // Four stored transactions, newest first; two share an instant.
        Book book = store->book();
        book.transactions = {make("May 5 a", newYorkTime(2026, 5, 5, 12)),
                             make("May 5 b", newYorkTime(2026, 5, 5, 12)),
                             make("May 3", newYorkTime(2026, 5, 3, 12)),
                             make("Apr 20", newYorkTime(2026, 4, 20, 12))};
        store->setBook(book);
        // Every bookChanged() records what the money file held at that
        // moment: the emission comes before that assignment's own write.
        QObject::connect(store.get(), &Store::bookChanged, [this] {
            // A file that does not decode is recorded as an empty list, because payees() of an
            // empty optional is empty.
            fileAtEachChange.append(payees(MoneyFile::decode(readFile(moneyFile()))));
        });
    }

    // Every record is a -10 grocery expense in checking unless given otherwise, so the payee is
    // what tells records apart in the expected lists.
    Transaction make(const QString& payee, const QDateTime& date, Decimal amount = "-10"_dec) {
        return Transaction{.date = date,
                           .accountID = checking.id,
                           .amount = amount,
                           .payee = payee,
                           .category = QStringLiteral("Groceries")};
    }

    static QStringList payees(const std::optional<Book>& book) {
        QStringList out;
        if (book)
            for (const Transaction& t : book->transactions)
                out.append(t.payee);
        return out;
    }
    // Payees of the book in memory; filePayees() reads the same from disk, so a test can compare
    // the two.
    QStringList payees() const { return payees(store->book()); }
    QStringList filePayees() const { return payees(MoneyFile::decode(readFile(moneyFile()))); }

    std::unique_ptr<Store> store;
    Account checking, savings;
    // One entry per bookChanged after setup; tests clear it to count only the steps they care
    // about.
    QList<QStringList> fileAtEachChange;
};

TEST_F(StoreTransactions, AddWritesTwiceAppendedThenSorted) {
    const QStringList before = payees();
    store->add(make("New", newYorkTime(2026, 5, 4, 12)));

    // Two changes: the first saw the old file, the second the appended list
    // that the first write put there; the file ends sorted.
    ASSERT_EQ(fileAtEachChange.size(), 2);
    EXPECT_EQ(fileAtEachChange[0], before);
    EXPECT_EQ(fileAtEachChange[1], before + QStringList{"New"});
    // "New" on May 4 lands after both May 5 records and before May 3.
    const QStringList sorted{"May 5 a", "May 5 b", "New", "May 3", "Apr 20"};
    EXPECT_EQ(payees(), sorted);
    EXPECT_EQ(filePayees(), sorted);
}

// Where an added transaction lands: after everything at its instant or
// later, before everything earlier.
struct Placement {
    const char* label;
    QDateTime date;
    QStringList expected;
};

// Lets googletest print a case by its label instead of its raw bytes.
void PrintTo(const Placement& c, std::ostream* os) {
    *os << c.label;
}

class StoreAddPlacement : public StoreTransactions,
                          public ::testing::WithParamInterface<Placement> {};

TEST_P(StoreAddPlacement, IsStable) {
    store->add(make("New", GetParam().date));
    EXPECT_EQ(payees(), GetParam().expected);
}

// The labels double as test names, so each must contain only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Dates, StoreAddPlacement,
    ::testing::Values(Placement{"SameInstantGoesAfter",
                                newYorkTime(2026, 5, 5, 12),
                                {"May 5 a", "May 5 b", "New", "May 3", "Apr 20"}},
                      Placement{"FutureGoesFirst",
                                newYorkTime(2027, 1, 1, 12),
                                {"New", "May 5 a", "May 5 b", "May 3", "Apr 20"}},
                      Placement{"OldestGoesLast",
                                newYorkTime(2020, 1, 1, 12),
                                {"May 5 a", "May 5 b", "May 3", "Apr 20", "New"}}),
    [](const auto& info) { return std::string(info.param.label); });

// An update edits the record where it stands and gives one change, without the append-then-sort
// pair that add gives.
TEST_F(StoreTransactions, UpdateKeepsThePlaceUntilTheNextSort) {
    Transaction moved = store->book().transactions[3]; // "Apr 20"
    moved.date = newYorkTime(2026, 5, 9, 12);
    moved.payee = "Moved";
    EXPECT_TRUE(store->update(moved));
    EXPECT_EQ(fileAtEachChange.size(), 1);
    EXPECT_EQ(payees(), QStringList({"May 5 a", "May 5 b", "May 3", "Moved"}));
    EXPECT_EQ(filePayees(), payees());

    // An empty import still sorts the list, so "Moved" on May 9 rises to the top.
    store->importTransactions({});
    EXPECT_EQ(payees(), QStringList({"Moved", "May 5 a", "May 5 b", "May 3"}));
}

// The inode check shows the file was not even rewritten with the same bytes.
TEST_F(StoreTransactions, UpdateOfAnUnknownIdChangesAndWritesNothing) {
    const QByteArray bytes = readFile(moneyFile());
    const ino_t inode = inodeOf(moneyFile());
    EXPECT_FALSE(store->update(make("Stranger", newYorkTime(2026, 5, 1, 12))));
    EXPECT_TRUE(fileAtEachChange.isEmpty());
    EXPECT_EQ(readFile(moneyFile()), bytes);
    EXPECT_EQ(inodeOf(moneyFile()), inode);
}

// Runs twice, once deleting the outgoing leg (negative amount) and once the incoming one; either
// way both legs go and the four fixture records remain, in one change.
TEST_F(StoreTransactions, DeletingEitherLegRemovesTheTransfer) {
    for (const bool outgoing : {true, false}) {
        store->transfer(checking.id, savings.id, "40"_dec, newYorkTime(2026, 5, 4, 12), {});
        const QList<Transaction> all = store->book().transactions;
        const auto leg = std::find_if(all.begin(), all.end(), [&](const Transaction& t) {
            return t.kind == TxKind::transfer && (t.amount.sign() < 0) == outgoing;
        });
        ASSERT_NE(leg, all.end());
        fileAtEachChange.clear();
        store->deleteTransaction(*leg);
        EXPECT_EQ(payees(), QStringList({"May 5 a", "May 5 b", "May 3", "Apr 20"}));
        EXPECT_EQ(fileAtEachChange.size(), 1);
        EXPECT_EQ(filePayees(), payees());
    }
}

// Deleting "May 3" leaves "Leg" alone even though Leg names it as its pair. The pair is looked up
// from the given copy, and "May 3" itself names nothing.
TEST_F(StoreTransactions, DeleteUsesTheGivenCopyAndWritesEvenWhenNothingMatched) {
    // Stored: a leg naming "May 3" as its pair, while "May 3" names nothing.
    Transaction leg = make("Leg", newYorkTime(2026, 5, 1, 12));
    leg.transferPairID = store->book().transactions[2].id;
    store->add(leg);
    fileAtEachChange.clear();
    store->deleteTransaction(store->book().transactions[2]); // "May 3"
    EXPECT_EQ(payees(), QStringList({"May 5 a", "May 5 b", "Leg", "Apr 20"}));

    const ino_t inode = inodeOf(moneyFile());
    fileAtEachChange.clear();
    // A record that matches nothing still gives one change and a new file, as the inode shows.
    store->deleteTransaction(make("Stranger", newYorkTime(2026, 5, 1, 12)));
    EXPECT_EQ(fileAtEachChange.size(), 1);
    EXPECT_NE(inodeOf(moneyFile()), inode); // written again, whole
    EXPECT_EQ(payees(), QStringList({"May 5 a", "May 5 b", "Leg", "Apr 20"}));
}

// For both 250 and -250 the outgoing leg is -250 from checking, so only the size of the amount
// counts and the direction comes from the from/to accounts. The payee names come from the
// fixture's account names.
TEST_F(StoreTransactions, TransferMakesTwoLinkedLegs) {
    for (const Decimal& amount : {"250"_dec, "-250"_dec}) {
        // Empties the list first, so the two legs are the only records and their order can be read
        // by index.
        store->setBook([&] {
            Book b = store->book();
            b.transactions.clear();
            return b;
        }());
        fileAtEachChange.clear();
        const QDateTime when = newYorkTime(2026, 5, 6, 8, 30);
        store->transfer(checking.id, savings.id, amount, when, "rainy day");
        EXPECT_EQ(fileAtEachChange.size(), 2);
        const QList<Transaction> legs = store->book().transactions;
        ASSERT_EQ(legs.size(), 2);
        const Transaction& out = legs[0];
        const Transaction& in = legs[1];
        EXPECT_EQ(out.accountID, checking.id);
        EXPECT_EQ(out.amount, "-250"_dec);
        EXPECT_EQ(out.payee, "Transfer to Savings");
        EXPECT_EQ(in.accountID, savings.id);
        EXPECT_EQ(in.amount, "250"_dec);
        EXPECT_EQ(in.payee, "Transfer from Main checking");
        for (const Transaction& t : legs) {
            EXPECT_EQ(t.date, when);
            EXPECT_EQ(t.category, "Transfer");
            EXPECT_EQ(t.note, "rainy day");
            EXPECT_TRUE(t.cleared);
            EXPECT_EQ(t.kind, TxKind::transfer);
            EXPECT_FALSE(t.importHash.has_value());
        }
        EXPECT_NE(out.id, in.id);
        EXPECT_EQ(out.transferPairID, in.id);
        EXPECT_EQ(in.transferPairID, out.id);
        // The file must hold the very same legs, ids and pair links included.
        EXPECT_EQ(MoneyFile::decode(readFile(moneyFile()))->transactions, legs);
    }
}

// A transfer to the same account adds -75 and +75 to it, so the balance is unchanged. With unknown
// accounts the names come out empty. May 7 is newer than every fixture date, so the legs are at
// indexes 0 and 1, outgoing first.
TEST_F(StoreTransactions, TransferToItselfCancelsAndUnknownAccountsGiveEmptyNames) {
    const Decimal before = store->balance(checking);
    store->transfer(checking.id, checking.id, "75"_dec, newYorkTime(2026, 5, 6, 12), {});
    EXPECT_EQ(store->balance(checking), before);

    const QUuid nobody = QUuid::createUuid();
    store->transfer(nobody, QUuid::createUuid(), "1"_dec, newYorkTime(2026, 5, 7, 12), {});
    EXPECT_EQ(store->book().transactions[0].payee, "Transfer to ");
    EXPECT_EQ(store->book().transactions[1].payee, "Transfer from ");
    EXPECT_EQ(store->book().transactions[0].accountID, nobody);
}

// As with add, an import first writes the appended list and then writes it sorted, so there are
// two changes even for an empty import.
TEST_F(StoreTransactions, ImportKeepsGivenOrderAmongEqualInstants) {
    // A and C at the instant of "May 5 a"/"May 5 b", B at that of "May 3".
    store->importTransactions({make("A", newYorkTime(2026, 5, 5, 12)),
                               make("B", newYorkTime(2026, 5, 3, 12)),
                               make("C", newYorkTime(2026, 5, 5, 12))});
    EXPECT_EQ(fileAtEachChange.size(), 2);
    EXPECT_EQ(payees(), QStringList({"May 5 a", "May 5 b", "A", "C", "May 3", "B", "Apr 20"}));
    EXPECT_EQ(filePayees(), payees());

    fileAtEachChange.clear();
    const QStringList before = payees();
    store->importTransactions({});
    EXPECT_EQ(fileAtEachChange.size(), 2);
    EXPECT_EQ(payees(), before);
}

} // namespace

// Every order is stable, also for lists long enough that an unstable sort
// would show (short ones are sorted by insertion anyway).
TEST(SortOrder, EqualKeysKeepTheirOrderInLongLists) {
    // (i * 7) % 3 equals i % 3, so the inputs cycle May 2, May 1, May 3 and each date is shared by
    // 20 of the 60 records.
    const QDateTime days[] = {newYorkTime(2026, 5, 2, 12), newYorkTime(2026, 5, 1, 12),
                              newYorkTime(2026, 5, 3, 12)};
    QList<Transaction> txs;
    QList<Bill> bills;
    QList<Royalty> royalties;
    // Every fifth bill is inactive. Royalties with i divisible by 4 are received, odd i are
    // expected, and the rest (i = 2, 6, 10, ...) are disputed.
    for (int i = 0; i < 60; ++i) {
        const QDateTime day = days[(i * 7) % 3];
        txs.append(Transaction{.date = day, .payee = QString::number(i)});
        bills.append(Bill{.name = QString::number(i), .due = day, .active = i % 5 != 0});
        royalties.append(Royalty{
            .payer = QString::number(i),
            .expectedDate = day,
            .status = i % 4 == 0 ? RoyaltyStatus::received
                                 : (i % 2 ? RoyaltyStatus::expected : RoyaltyStatus::disputed)});
    }
    // What a stable sort gives: by key, then by position in the input.
    const auto expected = [](auto list, auto key, bool descending, auto keep) {
        // Each kept element is paired with its input index, and the index breaks ties, which is
        // exactly how a stable sort orders equal keys.
        QList<std::pair<QDateTime, int>> keyed;
        for (int i = 0; i < list.size(); ++i)
            if (keep(list[i])) keyed.append({key(list[i]), i});
        std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
            if (a.first != b.first) return descending ? a.first > b.first : a.first < b.first;
            return a.second < b.second;
        });
        // The list is taken by value, so decltype gives its plain QList type.
        decltype(list) out;
        for (const auto& k : keyed)
            out.append(list[k.second]);
        return out;
    };
    const auto all = [](const auto&) { return true; };

    QList<Transaction> newest = txs;
    SortOrder::newestFirst(newest);
    EXPECT_EQ(newest, expected(
                          txs, [](const Transaction& t) { return t.date; }, true, all));
    // A list in order with records appended (what add, transfer and import
    // sort): the appended ones go after the ones of the same date already
    // there, among themselves in the order they came.
    for (const int extra : {1, 2, 7}) {
        // The appended dates are days[(i * 5) % 3]: May 2, May 3, May 1, then for i = 3 May 2 plus
        // 60 seconds, an instant no earlier record has.
        QList<Transaction> appended = newest;
        for (int i = 0; i < extra; ++i)
            appended.append(Transaction{.date = days[(i * 5) % 3].addSecs(i == 3 ? 60 : 0),
                                        .payee = QStringLiteral("new %1").arg(i)});
        QList<Transaction> sorted = appended;
        SortOrder::newestFirst(sorted);
        EXPECT_EQ(sorted, expected(
                              appended, [](const Transaction& t) { return t.date; }, true, all));
    }
    // Unlike newestFirst, which the code above calls on the list and then compares, oldestFirst is
    // compared by the value it returns.
    EXPECT_EQ(SortOrder::oldestFirst(txs),
              expected(
                  txs, [](const Transaction& t) { return t.date; }, false, all));
    // Only active bills are kept, sorted by due date, earliest first.
    EXPECT_EQ(SortOrder::activeBills(bills), expected(
                                                 bills, [](const Bill& b) { return b.due; }, false,
                                                 [](const Bill& b) { return b.active; }));
    EXPECT_EQ(SortOrder::pendingRoyalties(royalties),
              expected(
                  royalties, [](const Royalty& r) { return r.expectedDate; }, false,
                  [](const Royalty& r) { return r.status != RoyaltyStatus::received; }));

    // The date part of each name is written year, month, day, so ordering by text also orders by
    // date; for example 2026-01-10 comes before 2026-01-02 in descending order.
    QStringList names{"tillora-2026-01-02.json", "tillora-2025-12-31.json",
                      "tillora-2026-01-10.json", "tillora-2026-01-01.json"};
    SortOrder::backupNamesDescending(names);
    EXPECT_EQ(names, QStringList({"tillora-2026-01-10.json", "tillora-2026-01-02.json",
                                  "tillora-2026-01-01.json", "tillora-2025-12-31.json"}));
}
